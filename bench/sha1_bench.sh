#!/usr/bin/env bash
# Validating a 512 MiB package with `gsmod verify` against `openssl sha1` and
# `sha1sum` of the same file, in the same run. Then the portable SHA-1 engine
# alone against sha1sum, for processors without the SHA extensions.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset native >/dev/null && cmake --build --preset native --target gsmod gearsmithy_core >/dev/null
gsmod=$PWD/build/native/tools/gsmod/gsmod

work=$(mktemp -d "${BENCH_DIR:-/tmp}/gs-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/mod"
head -c $((512 * 1024 * 1024)) /dev/urandom >"$work/mod/big.img"
cat >"$work/mod/description.xml" <<'XML'
<data><files><file><source>big.img</source><path>models\big.img</path></file></files></data>
XML
"$gsmod" pack "$work/mod" -o "$work/package.gsrc"
rm "$work/mod/big.img"
"$gsmod" verify "$work/package.gsrc" >/dev/null

grep -qw sha_ni /proc/cpuinfo && echo "processor: SHA extensions present" || echo "processor: no SHA extensions"
runs=${RUNS:-5}
python3 bench/compare.py --runs "$runs" "gsmod verify 512 MiB vs openssl sha1" \
  "$gsmod verify $work/package.gsrc" "openssl sha1 $work/package.gsrc"
python3 bench/compare.py --runs "$runs" "gsmod verify 512 MiB vs sha1sum" \
  "$gsmod verify $work/package.gsrc" "sha1sum $work/package.gsrc"

g++ -std=c++20 -O2 -Isrc bench/sha1_engine.cpp build/native/src/libgearsmithy_core.a -o "$work/sha1_engine"
[[ $("$work/sha1_engine" portable "$work/package.gsrc") == $(sha1sum "$work/package.gsrc" | cut -d' ' -f1) ]]
python3 bench/compare.py --runs "$runs" "portable SHA-1 engine 512 MiB vs sha1sum" \
  "$work/sha1_engine portable $work/package.gsrc" "sha1sum $work/package.gsrc"
