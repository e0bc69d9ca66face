#!/usr/bin/env bash
# Line-edit engine against sed: load a configuration file, search for its last
# line and save it, versus `sed -n p` of the same file into another file, in
# the same run. Sizes 10, 20 and 40 MiB show whether time grows linearly.
# Goal: at most 2x sed at 10 MiB.
# Environment: GS_BENCH_SIZES (sizes in MiB, "10 20 40"), GS_BENCH_RUNS (5),
# GS_BENCH_DIR (where the scratch folder goes, removed after: build/native).
set -euo pipefail
cd "$(dirname "$0")/.."
SIZES=${GS_BENCH_SIZES:-10 20 40}
RUNS=${GS_BENCH_RUNS:-5}
cmake --preset native >/dev/null && cmake --build --preset native --target line_edit_bench >/dev/null
bench=$PWD/build/native/bench/line_edit_bench
work=$(mktemp -d "${GS_BENCH_DIR:-$PWD/build/native}/gs-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# A vehicles.ide-like file of unique CR LF lines, `mib` MiB long.
make_file() {
  local mib=$1 path=$2
  python3 - "$mib" "$path" <<'PY'
import sys
size, path = int(sys.argv[1]) << 20, sys.argv[2]
with open(path, "wb") as out:
    written, i = 0, 0
    while written < size:
        line = (f"{i}, \tmodel{i}, \tmodel{i}, \tcar, \t\tNAME{i}, \tNAME{i}, \tnull,\texecutive, "
                f"\t5, \t0,\t0,\t\t-1, 0.68, 0.68,\t\t0\r\n").encode()
        out.write(line)
        written += len(line)
        i += 1
PY
}

# Best of RUNS wall-clock runs, in milliseconds.
best_ms() {
  local best=
  for _ in $(seq "$RUNS"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    local ms=$(((end - start) / 1000000))
    [[ -z $best || $ms -lt $best ]] && best=$ms
  done
  echo "$best"
}

printf '%-8s %12s %12s %8s\n' size engine_ms sed_ms ratio
for mib in $SIZES; do
  input=$work/input_$mib.cfg
  make_file "$mib" "$input"
  last=$(tail -n 1 "$input" | tr -d '\r')
  needle=$(printf '%s' "$last" | cut -d, -f1-6)
  engine=$(best_ms "$bench" "$input" "$work/out_engine.cfg" "$needle")
  cmp -s "$input" "$work/out_engine.cfg" || { echo "the saved file differs from its input"; exit 1; }
  sedms=$(best_ms sh -c 'sed -n p "$0" > "$1"' "$input" "$work/out_sed.cfg")
  ratio=$(python3 -c "print(f'{$engine / max($sedms, 1):.2f}')")
  printf '%-8s %12s %12s %8s\n' "${mib}MiB" "$engine" "$sedms" "$ratio"
  rm -f "$input" "$work"/out_*.cfg
done
