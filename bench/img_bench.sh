#!/usr/bin/env bash
# Measures gsmod img on an archive shaped like the game's models/gta3.img
# (some 16,000 entries in roughly 900 MiB) against reference commands timed in
# the same run. Both sides end with their data on the disk: gsmod flushes what
# it writes, so each reference is followed by `sync FILE`.
#   (a) adding 100 new files of 1 MiB each, room and undo file included,
#       against appending the same bytes to a copy of the archive with cat
#       (goal: at most 1.5 times);
#   (b) rebuilding the archive against cp of it (goal: at most 1.3 times).
# Peak memory comes from /usr/bin/time -v.
#
# usage: bench/img_bench.sh [GSMOD] ; environment: GS_BENCH_ENTRIES (16000),
# GS_BENCH_MAX_SECTORS (56: file sizes are 1..N sectors, mean ~57 KiB),
# GS_BENCH_NEW_FILES (100), GS_BENCH_NEW_KIB (1024), GS_BENCH_RUNS (5),
# GS_BENCH_DIR (where the scratch folder goes, removed after: build/native).
# The archive needs about ENTRIES * MAX_SECTORS KiB, three times over.
# A quick run: GS_BENCH_ENTRIES=2000 GS_BENCH_NEW_FILES=10 GS_BENCH_RUNS=1.
set -euo pipefail
cd "$(dirname "$0")/.."
if (($# == 0)); then
  cmake --preset native >/dev/null && cmake --build --preset native --target gsmod >/dev/null
fi
GSMOD=$(realpath "${1:-build/native/tools/gsmod/gsmod}")
ENTRIES=${GS_BENCH_ENTRIES:-16000}
MAX_SECTORS=${GS_BENCH_MAX_SECTORS:-56}
NEW_FILES_COUNT=${GS_BENCH_NEW_FILES:-100}
NEW_KIB=${GS_BENCH_NEW_KIB:-1024}
RUNS=${GS_BENCH_RUNS:-5}
mkdir -p "${GS_BENCH_DIR:=$PWD/build/native}"
WORK=$(mktemp -d "$GS_BENCH_DIR/img-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
[[ -x $GSMOD ]] || { echo "img_bench.sh: no gsmod at $GSMOD" >&2; exit 1; }

# The archive: a directory filled to its last sector, then the files back to
# back, each 1 to MAX_SECTORS sectors of incompressible bytes.
python3 bench/make_img.py "$WORK/base.img" "$ENTRIES" "$MAX_SECTORS"
mkdir -p "$WORK/new"
for i in $(seq -w 1 "$NEW_FILES_COUNT"); do head -c $((NEW_KIB * 1024)) /dev/urandom > "$WORK/new/added$i.dff"; done
NEW_FILES=("$WORK"/new/*.dff)
ARCHIVE_MIB=$(( $(stat -c %s "$WORK/base.img") / 1048576 ))

now() { date +%s%N; }
# Seconds taken by the command, to the millisecond.
timed() {
  local start end
  start=$(now)
  "$@" >/dev/null
  end=$(now)
  echo $(( (end - start) / 1000000 ))
}
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
peak_kib() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / (b > 0 ? b : 1)}'; }
verdict() { awk -v r="$1" -v g="$2" 'BEGIN {print (r <= g ? "met" : "NOT met")}'; }

append_cat() { cat "${NEW_FILES[@]}" >> "$WORK/cat.img" && sync "$WORK/cat.img"; }
copy_durably() { cp "$WORK/add.img" "$WORK/copy.img" && sync "$WORK/copy.img"; }
add_gsmod() { "$GSMOD" img add-all "$WORK/add.img" "${NEW_FILES[@]}"; }

# Each timed command starts with nothing left to write back, so that neither
# pays for the other's dirty pages.
settled() { sync; "$@"; }

cat_ms=() add_ms=() cp_ms=() rebuild_ms=() rm_ms=()
for run in $(seq "$RUNS"); do
  cp "$WORK/base.img" "$WORK/cat.img"
  cp "$WORK/base.img" "$WORK/add.img"
  cat_ms+=("$(settled timed append_cat)")
  add_ms+=("$(settled timed add_gsmod)")
  rm -f "$WORK/cat.img"
  cp_ms+=("$(settled timed copy_durably)")
  rebuild_ms+=("$(settled timed "$GSMOD" img rebuild "$WORK/add.img")")
  # A replacement also frees the old file's blocks, which a copy to a new
  # file never does; on some file systems that costs much (ext4 mounted with
  # discard trims them at once).
  rm_ms+=("$(settled timed rm "$WORK/copy.img")")
  rm -f "$WORK/add.img"
done

# The results must be archives that read back with every entry.
cp "$WORK/base.img" "$WORK/add.img"
add_peak=$(peak_kib "$GSMOD" img add-all "$WORK/add.img" "${NEW_FILES[@]}")
listed=$("$GSMOD" img ls "$WORK/add.img" | wc -l)
rebuild_peak=$(peak_kib "$GSMOD" img rebuild "$WORK/add.img")
relisted=$("$GSMOD" img ls "$WORK/add.img" | wc -l)
expected=$((ENTRIES + NEW_FILES_COUNT))
[[ $listed == "$expected" && $relisted == "$listed" ]] ||
  { echo "img_bench.sh: the archive lists $listed then $relisted entries, not $expected" >&2; exit 1; }
last_new=${NEW_FILES[-1]}
"$GSMOD" img extract "$WORK/add.img" "$(basename "$last_new")" "$WORK/check.dff"
cmp -n $((NEW_KIB * 1024)) "$WORK/check.dff" "$last_new"

cat_m=$(median "${cat_ms[@]}") add_m=$(median "${add_ms[@]}")
cp_m=$(median "${cp_ms[@]}") rebuild_m=$(median "${rebuild_ms[@]}") rm_m=$(median "${rm_ms[@]}")
add_ratio=$(ratio "$add_m" "$cat_m") rebuild_ratio=$(ratio "$rebuild_m" "$cp_m")
echo "archive: $ENTRIES entries, $ARCHIVE_MIB MiB; median of $RUNS runs"
echo "(a) add $NEW_FILES_COUNT x $NEW_KIB KiB: gsmod img add-all ${add_m} ms, cat >> + sync ${cat_m} ms: ratio $add_ratio (goal 1.5: $(verdict "$add_ratio" 1.5))"
echo "    runs: gsmod ${add_ms[*]} / cat ${cat_ms[*]}"
echo "(b) rebuild: gsmod img rebuild ${rebuild_m} ms, cp + sync ${cp_m} ms: ratio $rebuild_ratio (goal 1.3: $(verdict "$rebuild_ratio" 1.3))"
echo "    runs: gsmod ${rebuild_ms[*]} / cp ${cp_ms[*]}"
echo "    removing a file as large as the old archive: ${rm_m} ms (runs: ${rm_ms[*]});" \
  "against cp + sync + that: ratio $(ratio "$rebuild_m" $((cp_m + rm_m)))"
echo "peak memory: add-all ${add_peak} KiB, rebuild ${rebuild_peak} KiB"
