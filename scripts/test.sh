#!/usr/bin/env bash
# Installs what is missing, builds everything with the address and undefined-behaviour sanitizers,
# and runs every test (window tests under a virtual display). Also builds the fuzz targets with
# clang and gives each a short run. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh

bash scripts/install-deps.sh
bash scripts/build.sh build-test -DCMAKE_BUILD_TYPE=Debug -DKOVI_SANITIZE=ON -DKOVI_BENCH=OFF

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Window and web-view tests need a display; give them a virtual one when there is none.
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x800x24" ctest --test-dir build-test --output-on-failure -j"$jobs"
else
  ctest --test-dir build-test --output-on-failure -j"$jobs"
fi

bash scripts/fuzz.sh 5
