#!/usr/bin/env bash
# Streaming a 512 MiB chunk out of a container with `gsmod cat`, against `cat`
# of a 512 MiB file, both into a file on the same disk.
# Environment: GS_BENCH_MIB (chunk size, 512), GS_BENCH_RUNS (5),
# GS_BENCH_DIR (where the scratch folder goes, removed after: build/native).
set -euo pipefail
cd "$(dirname "$0")/.."
MIB=${GS_BENCH_MIB:-512}
cmake --preset native >/dev/null && cmake --build --preset native --target gsmod >/dev/null
gsmod=$PWD/build/native/tools/gsmod/gsmod

work=$(mktemp -d "${GS_BENCH_DIR:-$PWD/build/native}/gs-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
head -c $((MIB * 1024 * 1024)) /dev/urandom >"$work/payload.bin"
"$gsmod" create "$work/package.gsrc" 'models\big.img'="$work/payload.bin"

python3 bench/compare.py --runs "${GS_BENCH_RUNS:-5}" "gsmod cat $MIB MiB chunk vs cat" \
  "$gsmod cat $work/package.gsrc 'models\\big.img' > $work/out-a" \
  "cat $work/payload.bin > $work/out-b"
cmp "$work/out-a" "$work/payload.bin"
