#!/usr/bin/env bash
# The main job on a sample mod: pack it, look inside, make a self-contained
# installer of it and run that installer, which finds its package and role.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake --preset native >/dev/null
cmake --build --preset native --target gsmod gearsmithy >/dev/null
gsmod=$PWD/build/native/tools/gsmod/gsmod
installer=$PWD/build/native/src/app/gearsmithy

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mod=$work/mod
mkdir -p "$mod/shots"
cp tests/fixtures/description_full.xml "$mod/description.xml"
head -c 300000 /dev/urandom >"$mod/admiral.dff"
head -c 200000 /dev/urandom >"$mod/admiral.txd"
printf 'Admiral Classic\n' >"$mod/readme.txt"
printf 'front' >"$mod/shots/front.jpg"
printf 'side' >"$mod/side.png"

step() { printf '\n$ %s\n' "$*"; }
step gsmod pack mod -o admiral.gsrc
"$gsmod" pack "$mod" -o "$work/admiral.gsrc"
step gsmod ls admiral.gsrc
"$gsmod" ls "$work/admiral.gsrc"
step gsmod verify admiral.gsrc
"$gsmod" verify "$work/admiral.gsrc"
step gsmod describe admiral.gsrc --language ru
"$gsmod" describe "$work/admiral.gsrc" --language ru
step gsmod img new gta3.img --room 100, then add the model and list it
"$gsmod" img new "$work/gta3.img" --room 100
"$gsmod" img add "$work/gta3.img" "$mod/admiral.dff"
"$gsmod" img add "$work/gta3.img" "$mod/admiral.txd"
"$gsmod" img ls "$work/gta3.img"
step gsmod attach gearsmithy admiral.gsrc -o setup.exe
"$gsmod" attach "$installer" "$work/admiral.gsrc" -o "$work/setup.exe"
chmod +x "$work/setup.exe"
step ./setup.exe
(cd "$work" && ./setup.exe)
