#!/usr/bin/env bash
# Measures gsmod img on an archive shaped like the game's models/gta3.img
# (some 16,000 entries in roughly 900 MiB) against reference commands timed in
# the same run:
#   (a) adding 100 new files of 1 MiB each, room included, against appending the
#       same 100 MiB to a copy of the archive with cat (goal: at most 1.5 times);
#   (b) rebuilding the archive against cp of it (goal: at most 1.3 times).
# Peak memory comes from /usr/bin/time -v.
#
# usage: bench/img_bench.sh [GSMOD] ; environment: GS_BENCH_ENTRIES (16000),
# GS_BENCH_MAX_SECTORS (56: file sizes are 1..N sectors, mean ~57 KiB),
# GS_BENCH_RUNS (5), GS_BENCH_DIR (a scratch folder under $TMPDIR or /tmp).
set -euo pipefail
cd "$(dirname "$0")/.."
if (($# == 0)); then
  cmake --preset native >/dev/null && cmake --build --preset native --target gsmod >/dev/null
fi
GSMOD=$(realpath "${1:-build/native/tools/gsmod/gsmod}")
ENTRIES=${GS_BENCH_ENTRIES:-16000}
MAX_SECTORS=${GS_BENCH_MAX_SECTORS:-56}
RUNS=${GS_BENCH_RUNS:-5}
WORK=${GS_BENCH_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/gs-img-bench.XXXXXX")}
mkdir -p "$WORK"
trap 'rm -rf "$WORK"' EXIT
[[ -x $GSMOD ]] || { echo "img_bench.sh: no gsmod at $GSMOD" >&2; exit 1; }

# The archive: a directory filled to its last sector, then the files back to
# back, each 1 to MAX_SECTORS sectors of incompressible bytes.
python3 - "$WORK/base.img" "$ENTRIES" "$MAX_SECTORS" <<'PY'
import os, random, struct, sys
path, entries, max_sectors = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(3)
sizes = [rng.randint(1, max_sectors) for _ in range(entries)]
first = (8 + 32 * entries + 2047) // 2048
directory = bytearray(b"VER2" + struct.pack("<I", entries))
offset = first
for i, size in enumerate(sizes):
    directory += struct.pack("<IHH", offset, size, 0) + f"model{i:05}.dff".encode().ljust(24, b"\0")
    offset += size
noise = os.urandom(4 << 20)
with open(path, "wb") as f:
    f.write(directory.ljust(first * 2048, b"\0"))
    at = 0
    for size in sizes:
        n = size * 2048
        if at + n > len(noise):
            at = 0
        f.write(noise[at:at + n])
        at += n
PY
mkdir -p "$WORK/new"
for i in $(seq -w 1 100); do head -c 1048576 /dev/urandom > "$WORK/new/added$i.dff"; done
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

append_cat() { cat "${NEW_FILES[@]}" >> "$WORK/cat.img"; }
add_gsmod() { "$GSMOD" img add-all "$WORK/add.img" "${NEW_FILES[@]}"; }

# Each timed command starts with nothing left to write back, so that neither
# pays for the other's dirty pages.
settled() { sync; "$@"; }

cat_ms=() add_ms=() cp_ms=() cp_over_ms=() rebuild_ms=()
for run in $(seq "$RUNS"); do
  cp "$WORK/base.img" "$WORK/cat.img"
  cp "$WORK/base.img" "$WORK/add.img"
  cat_ms+=("$(settled timed append_cat)")
  add_ms+=("$(settled timed add_gsmod)")
  rm -f "$WORK/cat.img"
  cp_ms+=("$(settled timed cp "$WORK/add.img" "$WORK/copy.img")")
  # cp onto an existing file replaces it, as the rebuild does; ext4 then
  # forces the new data out (auto_da_alloc), as it does for a rename over a file.
  cp_over_ms+=("$(settled timed cp "$WORK/add.img" "$WORK/copy.img")")
  rebuild_ms+=("$(settled timed "$GSMOD" img rebuild "$WORK/add.img")")
  rm -f "$WORK/copy.img" "$WORK/add.img"
done

# The results must be archives that read back with every entry.
cp "$WORK/base.img" "$WORK/add.img"
add_peak=$(peak_kib "$GSMOD" img add-all "$WORK/add.img" "${NEW_FILES[@]}")
listed=$("$GSMOD" img ls "$WORK/add.img" | wc -l)
rebuild_peak=$(peak_kib "$GSMOD" img rebuild "$WORK/add.img")
relisted=$("$GSMOD" img ls "$WORK/add.img" | wc -l)
[[ $listed == $((ENTRIES + 100)) && $relisted == "$listed" ]] ||
  { echo "img_bench.sh: the archive lists $listed then $relisted entries, not $((ENTRIES + 100))" >&2; exit 1; }
"$GSMOD" img extract "$WORK/add.img" added050.dff "$WORK/check.dff"
cmp -n 1048576 "$WORK/check.dff" "$WORK/new/added050.dff"

cat_m=$(median "${cat_ms[@]}") add_m=$(median "${add_ms[@]}")
cp_m=$(median "${cp_ms[@]}") cp_over_m=$(median "${cp_over_ms[@]}") rebuild_m=$(median "${rebuild_ms[@]}")
add_ratio=$(ratio "$add_m" "$cat_m") rebuild_ratio=$(ratio "$rebuild_m" "$cp_m")
echo "archive: $ENTRIES entries, $ARCHIVE_MIB MiB; median of $RUNS runs"
echo "(a) add 100 x 1 MiB: gsmod img add-all ${add_m} ms, cat >> ${cat_m} ms: ratio $add_ratio (goal 1.5: $(verdict "$add_ratio" 1.5))"
echo "    runs: gsmod ${add_ms[*]} / cat ${cat_ms[*]}"
echo "(b) rebuild: gsmod img rebuild ${rebuild_m} ms, cp ${cp_m} ms: ratio $rebuild_ratio (goal 1.3: $(verdict "$rebuild_ratio" 1.3))"
echo "    runs: gsmod ${rebuild_ms[*]} / cp ${cp_ms[*]}"
echo "    against cp onto the existing copy (a replacement, like the rebuild's): ${cp_over_m} ms, ratio $(ratio "$rebuild_m" "$cp_over_m")"
echo "    runs: cp onto a file ${cp_over_ms[*]}"
echo "peak memory: add-all ${add_peak} KiB, rebuild ${rebuild_peak} KiB"
