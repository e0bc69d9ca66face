#!/usr/bin/env bash
# Validating a 512 MiB package with `gsmod verify` against `openssl sha1` and
# `sha1sum` of the same file, in the same run. Then the portable SHA-1 engine
# alone against sha1sum, for processors without the SHA extensions.
# Environment: GS_BENCH_MIB (package size, 512), GS_BENCH_RUNS (5),
# GS_BENCH_DIR (where the scratch folder goes, removed after: build/native).
set -euo pipefail
cd "$(dirname "$0")/.."
MIB=${GS_BENCH_MIB:-512}
cmake --preset native >/dev/null && cmake --build --preset native --target gsmod sha1_engine >/dev/null
gsmod=$PWD/build/native/tools/gsmod/gsmod
sha1_engine=$PWD/build/native/bench/sha1_engine

work=$(mktemp -d "${GS_BENCH_DIR:-$PWD/build/native}/gs-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/mod"
head -c $((MIB * 1024 * 1024)) /dev/urandom >"$work/mod/big.img"
cat >"$work/mod/description.xml" <<'XML'
<data><files><file><source>big.img</source><path>models\big.img</path></file></files></data>
XML
"$gsmod" pack "$work/mod" -o "$work/package.gsrc"
rm "$work/mod/big.img"
"$gsmod" verify "$work/package.gsrc" >/dev/null

grep -qw sha_ni /proc/cpuinfo && echo "processor: SHA extensions present" || echo "processor: no SHA extensions"
runs=${GS_BENCH_RUNS:-5}
python3 bench/compare.py --runs "$runs" "gsmod verify $MIB MiB vs openssl sha1" \
  "$gsmod verify $work/package.gsrc" "openssl sha1 $work/package.gsrc"
python3 bench/compare.py --runs "$runs" "gsmod verify $MIB MiB vs sha1sum" \
  "$gsmod verify $work/package.gsrc" "sha1sum $work/package.gsrc"

[[ $("$sha1_engine" portable "$work/package.gsrc") == $(sha1sum "$work/package.gsrc" | cut -d' ' -f1) ]]
python3 bench/compare.py --runs "$runs" "portable SHA-1 engine $MIB MiB vs sha1sum" \
  "$sha1_engine portable $work/package.gsrc" "sha1sum $work/package.gsrc"
