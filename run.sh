#!/usr/bin/env bash
# The main job on a demo: a small game folder (the stock data files, a
# gta3.img built by gsmod img, a stand-in gta_sa.exe), a vehicle mod packed
# into a self-contained setup with gsmod attach, then the installation.
#   ./run.sh            start the setup with its page: in a browser window when
#                       there is a display, else its address is printed to open
#                       in a browser; closing the page ends it, and what the
#                       installation changed is shown
#   ./run.sh --silent   install and uninstall the demo mod without a page, with
#                       its progress and a summary of what changed
set -euo pipefail
cd "$(dirname "$0")"
mode=${1:-}
./scripts/setup.sh
cmake --preset native >/dev/null
cmake --build --preset native --target gsmod gearsmithy >/dev/null
gsmod=$PWD/build/native/tools/gsmod/gsmod
installer=$PWD/build/native/src/startup/gearsmithy

demo=$PWD/build/demo
rm -rf "$demo"
game="$demo/GTA San Andreas"
mod=$demo/mod
mkdir -p "$game/data" "$game/models" "$mod/shots"
export GEARSMITHY_REGISTRY=$demo/registry.sqlite3 XDG_DATA_HOME=$demo/menu

# The game: its four vehicle files as shipped, an archive of stock models.
printf 'stand-in for the game executable\n' >"$game/gta_sa.exe"
cp tests/gamedata/fixtures/{vehicles.ide,handling.cfg,carcols.dat,carmods.dat} "$game/data/"
"$gsmod" img new "$game/models/gta3.img" --room 8 >/dev/null
for model in admiral cheetah infernus; do
  for kind in dff txd; do
    head -c $((40000 + RANDOM)) /dev/urandom >"$demo/$model.$kind"
    "$gsmod" img add "$game/models/gta3.img" "$demo/$model.$kind" >/dev/null
  done
done

# The mod: its description (texts in several languages, line edits of all
# four vehicle files), a model, a texture, a readme and three screenshots.
scripts/demo_mod.sh "$mod"

step() { printf '\n$ %s\n' "$*"; }
step gsmod pack mod -o admiral-sunset.gsrc
"$gsmod" pack "$mod" -o "$demo/admiral-sunset.gsrc"
"$gsmod" verify "$demo/admiral-sunset.gsrc"
step gsmod attach gearsmithy admiral-sunset.gsrc -o admiral-sunset-setup.exe
"$gsmod" attach "$installer" "$demo/admiral-sunset.gsrc" -o "$demo/admiral-sunset-setup.exe"
chmod +x "$demo/admiral-sunset-setup.exe"
cp -r "$game" "$demo/stock"

show_changes() {
  "$gsmod" img ls "$game/models/gta3.img" | sort >"$demo/after.txt"
  "$gsmod" img ls "$demo/stock/models/gta3.img" | sort >"$demo/before.txt"
  diff "$demo/before.txt" "$demo/after.txt" | sed -n 's/^[<>]/  &/p' || true
  for file in vehicles.ide handling.cfg carcols.dat carmods.dat; do
    diff "$demo/stock/data/$file" "$game/data/$file" | sed -n "s/^[<>]/  $file &/p" || true
  done
  find "$game" -newer "$demo/stock/gta_sa.exe" -type f | sed "s|$demo/|  new: |"
}

if [[ $mode != --silent ]]; then
  browser=()
  if [[ -z ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]; then
    browser=(--no-browser)
    echo
    echo "No display here: open the address below in a web browser on this machine."
    echo "The page's close button ends the setup."
  fi
  step ./admiral-sunset-setup.exe --install-path "GTA San Andreas" "${browser[@]}"
  "$demo/admiral-sunset-setup.exe" --install-path "$game" "${browser[@]}"
  if [[ -d "$game/Gearsmithy uninstallers" ]]; then
    step what changed
    show_changes
    uninstaller=$(find "$game/Gearsmithy uninstallers" -type f -name 'uninstall-*' | head -1)
    echo
    echo "Uninstall with: GEARSMITHY_REGISTRY=$GEARSMITHY_REGISTRY XDG_DATA_HOME=$XDG_DATA_HOME '$uninstaller'"
  fi
  exit 0
fi

step ./admiral-sunset-setup.exe --silent --install-path "GTA San Andreas" --model cheetah
"$demo/admiral-sunset-setup.exe" --silent --install-path "$game" --model cheetah
step what changed
show_changes

uninstaller=$(find "$game/Gearsmithy uninstallers" -type f -name 'uninstall-*' | head -1)
step "./${uninstaller#"$demo/"}" --silent
"$uninstaller" --silent
step the game folder compared with its copy from before
"$gsmod" img ls "$game/models/gta3.img" | cut -f1 | sort >"$demo/names-after.txt"
"$gsmod" img ls "$demo/stock/models/gta3.img" | cut -f1 | sort >"$demo/names-before.txt"
cmp "$demo/names-before.txt" "$demo/names-after.txt"
for entry in $(cat "$demo/names-before.txt"); do
  "$gsmod" img extract "$game/models/gta3.img" "$entry" "$demo/a.bin"
  "$gsmod" img extract "$demo/stock/models/gta3.img" "$entry" "$demo/b.bin"
  cmp -s "$demo/a.bin" "$demo/b.bin" || { echo "  $entry differs"; exit 1; }
done
diff -r --exclude=gta3.img "$demo/stock" "$game" && echo "  every file as it was; every archive entry holds its old bytes"
