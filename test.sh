#!/usr/bin/env bash
# Builds and runs every test: native, native under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the Windows build under Wine.
set -uo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh || { echo "test.sh: setup failed"; exit 1; }

passed=0
failed=0
failures=()
step() {
  local name=$1
  shift
  echo "=== $name"
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    failures+=("$name")
  fi
}

build() { cmake --preset "$1" >/dev/null && cmake --build --preset "$1"; }

native_tests() { build native && ctest --preset native -j2 --timeout 600; }

sanitize_tests() {
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  build sanitize && ctest --preset sanitize -j2 --timeout 900
}

windows_tests() {
  build win32 || return 1
  # Wine's menu builder would read each new Start-menu entry's target in a
  # process of its own, holding files the tests are about to delete.
  export WINEPREFIX="$PWD/build/win32/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wineserver -w
  # One server for every run below: without it each start pays for the
  # previous server's shutdown.
  wineserver -p
  local ok=0
  wine build/win32/tests/gearsmithy_tests.exe || ok=1
  # The command-line checks again, against the Windows gsmod.
  GS_WINE=1 python3 tests/cli/run_all.py build/win32/tools/gsmod/gsmod.exe build/win32/src/startup/gearsmithy.exe || ok=1
  # The engine DLL, mapped from memory under Wine, serves the test page to
  # the machine's own headless Chromium.
  (cd tests/browser && GS_WINE=1 GS_PAGE_HOST="$OLDPWD/build/win32/tests/browser/gs_page_test_host.exe" \
    GS_PAGE_FILES="$PWD/page" node --test engine.test.mjs) || ok=1
  # One installation from the installer's page with the Windows program,
  # then its uninstaller.
  (cd tests/browser && GS_WINE=1 GS_INSTALLER="$OLDPWD/build/win32/src/startup/gearsmithy.exe" \
    GSMOD="$OLDPWD/build/native/tools/gsmod/gsmod" node --test installer.test.mjs) || ok=1
  # The release files, and the demo setup among them run once under Wine.
  scripts/dist.sh && (cd dist && sha256sum -c --quiet SHA256SUMS) || ok=1
  wine dist/admiral-sunset-demo-setup.exe --help >/dev/null || ok=1
  wineserver -k 2>/dev/null || true
  return $ok
}

step "native" native_tests
step "sanitize" sanitize_tests
step "windows (wine)" windows_tests

((failed)) && echo "failed: ${failures[*]}"
echo "test.sh: $passed passed, $failed failed"
((failed == 0))
