#!/usr/bin/env bash
# What the undo file costs each in-place change of an IMG archive shaped like
# the game's models/gta3.img: the bytes written to it and the time, against
# the time of the whole change (add, replace, remove of one entry, each with
# its directory written and flushed) in the same run.
# Environment: GS_BENCH_ENTRIES (16000), GS_BENCH_MAX_SECTORS (56),
# GS_BENCH_ROUNDS (9), GS_BENCH_DIR (where the scratch folder goes,
# removed after: build/native).
set -euo pipefail
cd "$(dirname "$0")/.."
ENTRIES=${GS_BENCH_ENTRIES:-16000}
MAX_SECTORS=${GS_BENCH_MAX_SECTORS:-56}
ROUNDS=${GS_BENCH_ROUNDS:-9}
cmake --preset native >/dev/null && cmake --build --preset native --target undo_cost_bench >/dev/null
bench=$PWD/build/native/bench/undo_cost_bench
mkdir -p "${GS_BENCH_DIR:=$PWD/build/native}"
WORK=$(mktemp -d "$GS_BENCH_DIR/undo-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

python3 bench/make_img.py "$WORK/base.img" "$ENTRIES" "$MAX_SECTORS"
head -c 65536 /dev/urandom >"$WORK/entry.dff"
"$bench" "$WORK/base.img" "$WORK/entry.dff" "$ROUNDS"
[[ ! -e $WORK/base.img.gsundo ]] || { echo "undo_cost_bench.sh: an undo file was left behind" >&2; exit 1; }
