#!/usr/bin/env bash
# The demo mod's source folder, as a mod author lays it out for gsmod pack:
# its description (texts in six languages, line edits of the four vehicle
# files), a model and a texture for gta3.img, a readme and three screenshots.
# The model files are filler bytes from a fixed seed, so every build packs the
# same mod.
#   scripts/demo_mod.sh FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mod=${1:?usage: scripts/demo_mod.sh FOLDER}
mkdir -p "$mod/shots"
cp "$root/demo/mod/description.xml" "$root/demo/mod/readme.txt" "$mod/"
python3 - "$mod" <<'PY'
import random, sys
rng = random.Random(1986)
for name, size in (("admiral.dff", 700000), ("admiral.txd", 500000)):
    with open(f"{sys.argv[1]}/{name}", "wb") as out:
        out.write(rng.randbytes(size))
PY
cp "$root/src/templates/images/background.jpg" "$mod/shots/front.jpg"
cp "$root/src/templates/images/models/admiral.png" "$mod/shots/side.png"
cp "$root/src/templates/images/models/cheetah.png" "$mod/shots/rear.png"
