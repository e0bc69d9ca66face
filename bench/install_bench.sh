#!/usr/bin/env bash
# Measures one automatic installation: a mod of NEW_FILES files (200 MiB in
# all by default) replacing as many entries of an archive shaped like the
# game's models/gta3.img (16,000 entries, about 900 MiB), against a durable
# copy of the mod's bytes (cp, then sync of each copied file) in the same
# run. The least an installation can do is write the new bytes and keep the
# replaced ones once, so about 2 times the copy is the floor; the goal is at
# most 3 times, without a rebuild. Also reported: the peak memory of the
# installation (goal: at most 64 MiB whatever the mod's size), the undo file
# at its largest (goal: no more than the bytes it replaces plus a small
# constant) and the uninstall package.
#
# usage: bench/install_bench.sh ; environment: GS_BENCH_ENTRIES (16000),
# GS_BENCH_MAX_SECTORS (56), GS_BENCH_NEW_FILES (100), GS_BENCH_NEW_KIB (2048),
# GS_BENCH_RUNS (5), GS_BENCH_DIR (scratch, removed after: build/native).
# A quick run: GS_BENCH_ENTRIES=2000 GS_BENCH_NEW_FILES=10 GS_BENCH_RUNS=1.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset native >/dev/null && cmake --build --preset native --target gsmod install_bench >/dev/null
GSMOD=$PWD/build/native/tools/gsmod/gsmod
BENCH=$PWD/build/native/bench/install_bench
ENTRIES=${GS_BENCH_ENTRIES:-16000}
MAX_SECTORS=${GS_BENCH_MAX_SECTORS:-56}
NEW_FILES_COUNT=${GS_BENCH_NEW_FILES:-100}
NEW_KIB=${GS_BENCH_NEW_KIB:-2048}
RUNS=${GS_BENCH_RUNS:-5}
mkdir -p "${GS_BENCH_DIR:=$PWD/build/native}"
WORK=$(mktemp -d "$GS_BENCH_DIR/install-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export GEARSMITHY_REGISTRY=$WORK/registry.sqlite3 XDG_DATA_HOME=$WORK/xdg

python3 bench/make_img.py "$WORK/base.img" "$ENTRIES" "$MAX_SECTORS"
mkdir -p "$WORK/mod" "$WORK/game/data" "$WORK/game/models"
echo "stand-in game" > "$WORK/game/gta_sa.exe"
cp tests/gamedata/fixtures/{vehicles.ide,handling.cfg,carcols.dat,carmods.dat} "$WORK/game/data/"
{
  echo '<?xml version="1.0" encoding="utf-8"?><data><mod id="bench-mod"><alias>bench</alias>'
  echo '<texts><names><en>Benchmark</en></names></texts></mod><game><alias>gta-san-andreas</alias></game>'
  echo '<category><alias>cars</alias></category><parameters/><files>'
  for i in $(seq 0 $((NEW_FILES_COUNT - 1))); do
    name=$(printf 'model%05d.dff' "$((i * ENTRIES / NEW_FILES_COUNT))")
    head -c $((NEW_KIB * 1024)) /dev/urandom > "$WORK/mod/$name"
    echo "<file><source>$name</source><path>models\\gta3.img\\$name</path></file>"
  done
  echo '</files><strings><string><path>data\carcols.dat</path><search-type>SEARCH_LINE_STARTING_WITH</search-type>'
  echo '<action-type>LINE_REPLACE</action-type><search-string>admiral</search-string>'
  echo '<action-string>admiral, 1,1</action-string></string></strings></data>'
} > "$WORK/mod/description.xml"
"$GSMOD" pack "$WORK/mod" -o "$WORK/mod.gsrc" >/dev/null
echo "MZ stand-in installer" > "$WORK/base.exe"
"$GSMOD" attach "$WORK/base.exe" "$WORK/mod.gsrc" -o "$WORK/setup.exe" >/dev/null
MOD_FILES=("$WORK"/mod/*.dff)

now() { date +%s%N; }
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / (b > 0 ? b : 1)}'; }
verdict() { awk -v r="$1" -v g="$2" 'BEGIN {print (r <= g ? "met" : "NOT met")}'; }

fresh_game() {
  rm -rf "$WORK/game/Gearsmithy uninstallers" "$WORK/copy"
  cp "$WORK/base.img" "$WORK/game/models/gta3.img"
  cp tests/gamedata/fixtures/carcols.dat "$WORK/game/data/"
  sync
}
copy_durably() { mkdir "$WORK/copy" && cp "${MOD_FILES[@]}" "$WORK/copy/" && sync "$WORK"/copy/*; }

install_ms=() copy_ms=() uninstall_ms=()
for run in $(seq "$RUNS"); do
  fresh_game
  start=$(now); copy_durably; end=$(now); copy_ms+=($(((end - start) / 1000000)))
  start=$(now); "$BENCH" "$WORK/setup.exe" "$WORK/game" > "$WORK/report"; end=$(now)
  install_ms+=($(((end - start) / 1000000)))
  if ((run < RUNS)); then
    # Uninstalling it again puts the replaced entries back.
    sync
    start=$(now); "$GSMOD" uninstall "$(awk -F'\t' '$1 == "uninstaller" {print $2}' "$WORK/report")" >/dev/null 2>&1; end=$(now)
    uninstall_ms+=($(((end - start) / 1000000)))
  fi
done

# The last run's result must read back: every replaced entry holds the mod's bytes.
last=${MOD_FILES[-1]}
"$GSMOD" img extract "$WORK/game/models/gta3.img" "$(basename "$last")" "$WORK/check.dff"
cmp -n $((NEW_KIB * 1024)) "$WORK/check.dff" "$last"
undo=$(awk -F'\t' '$1 == "undo_bytes" {print $2}' "$WORK/report")
uninstaller=$(awk -F'\t' '$1 == "uninstaller" {print $2}' "$WORK/report")
package=$(stat -c %s "$uninstaller")
directory=$((8 + 32 * ENTRIES))

fresh_game
peak=$(/usr/bin/time -v "$BENCH" "$WORK/setup.exe" "$WORK/game" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}')

install_m=$(median "${install_ms[@]}") copy_m=$(median "${copy_ms[@]}")
install_ratio=$(ratio "$install_m" "$copy_m")
echo "archive: $ENTRIES entries, $(( $(stat -c %s "$WORK/base.img") / 1048576 )) MiB; mod: $NEW_FILES_COUNT x $NEW_KIB KiB; median of $RUNS runs"
echo "install: ${install_m} ms, cp + sync of the mod's bytes ${copy_m} ms: ratio $install_ratio (goal 3: $(verdict "$install_ratio" 3))"
echo "    runs: install ${install_ms[*]} / copy ${copy_ms[*]}"
if ((${#uninstall_ms[@]})); then
  uninstall_m=$(median "${uninstall_ms[@]}") uninstall_ratio=$(ratio "$(median "${uninstall_ms[@]}")" "$copy_m")
  echo "uninstall: ${uninstall_m} ms against the same copy: ratio $uninstall_ratio (goal 3: $(verdict "$uninstall_ratio" 3))"
  echo "    runs: ${uninstall_ms[*]}"
fi
echo "peak memory: $peak KiB (goal 65536 KiB: $(verdict "$peak" 65536))"
echo "undo file at its largest: $undo bytes; the directory it keeps is $directory bytes"
echo "uninstall package: $package bytes (the program image, the replaced entries and the record)"
