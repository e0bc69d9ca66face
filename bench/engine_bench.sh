#!/usr/bin/env bash
# The page engine against a plain httplib server, in the same run: a page
# call that returns a value, and 10,000 ordered calls of page functions.
# Environment: ROUND_TRIPS (2000), EVENTS (10000), RUNS (5).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset native >/dev/null && cmake --build --preset native --target engine_bench >/dev/null
build/native/bench/engine_bench "${ROUND_TRIPS:-2000}" "${EVENTS:-10000}" "${RUNS:-5}"
