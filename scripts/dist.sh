#!/usr/bin/env bash
# The release files of the Windows build, in dist/:
#   gearsmithy-installer.exe        the bare installer, with its installer-base tail, for gsmod attach
#   gsmod.exe                       the mod author's tool
#   admiral-sunset-demo-setup.exe   the demo mod attached to the installer: a complete setup
#   SHA256SUMS                      their checksums (sha256sum -c SHA256SUMS)
# Builds what is missing first (the Windows build, and the native gsmod that
# packs the demo here).
set -euo pipefail
cd "$(dirname "$0")/.."
windows=build/win32
native=build/native
if [[ ! -f $windows/src/startup/gearsmithy.exe || ! -f $windows/tools/gsmod/gsmod.exe ]]; then
  cmake --preset win32 >/dev/null && cmake --build --preset win32 --target gearsmithy gsmod
fi
if [[ ! -x $native/tools/gsmod/gsmod ]]; then
  cmake --preset native >/dev/null && cmake --build --preset native --target gsmod
fi
gsmod=$native/tools/gsmod/gsmod

rm -rf dist
mkdir dist
cp "$windows/src/startup/gearsmithy.exe" dist/gearsmithy-installer.exe
cp "$windows/tools/gsmod/gsmod.exe" dist/gsmod.exe
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scripts/demo_mod.sh "$work/mod"
"$gsmod" pack "$work/mod" -o "$work/admiral-sunset.gsrc" >/dev/null
"$gsmod" verify "$work/admiral-sunset.gsrc" >/dev/null
"$gsmod" attach dist/gearsmithy-installer.exe "$work/admiral-sunset.gsrc" -o dist/admiral-sunset-demo-setup.exe >/dev/null
(cd dist && sha256sum gearsmithy-installer.exe gsmod.exe admiral-sunset-demo-setup.exe >SHA256SUMS)
echo "dist/:"
(cd dist && ls -l --block-size=K gearsmithy-installer.exe gsmod.exe admiral-sunset-demo-setup.exe | awk '{print "  " $5 "  " $9}')
