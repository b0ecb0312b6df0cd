#!/usr/bin/env bash
# Builds the libraries and tests with ThreadSanitizer into build-tsan and runs every test there.
# The worker thread, the archive's deflate pool and the window registry are the threaded parts.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
bash scripts/install-deps.sh
bash scripts/build.sh build-tsan -DCMAKE_BUILD_TYPE=Debug -DKOVI_GUI=OFF -DKOVI_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=-fsanitize=thread -O1" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread" \
  "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread"
# glib's slice allocator hands memory between threads in ways ThreadSanitizer cannot see into:
# plain malloc in its place, so that what is reported is ours.
G_SLICE=always-malloc TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/scripts/tsan-suppressions.txt" \
  ctest --test-dir build-tsan --output-on-failure -j"$jobs"
