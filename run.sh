#!/usr/bin/env bash
# The main job, on a sample: build the tools and show what gsmod does with a
# mod package container.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake --preset native >/dev/null
cmake --build --preset native --target gsmod >/dev/null
gsmod=build/native/tools/gsmod/gsmod

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'Infernus model\n' >"$work/infernus.dff"
printf 'Infernus textures\n' >"$work/infernus.txd"

echo "\$ gsmod create sample.gsrc ..."
"$gsmod" create "$work/sample.gsrc" 'models\gta3.img\infernus.dff'="$work/infernus.dff" \
  'models\gta3.img\infernus.txd'="$work/infernus.txd"
echo "\$ gsmod ls sample.gsrc"
"$gsmod" ls "$work/sample.gsrc"
echo "\$ gsmod cat sample.gsrc 'models\\gta3.img\\infernus.txd'"
"$gsmod" cat "$work/sample.gsrc" 'models\gta3.img\infernus.txd'
