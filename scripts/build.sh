#!/usr/bin/env bash
# build.sh BUILD_DIR [cmake options...]: configures and builds the suite into BUILD_DIR.
# The runnable tree (programs beside SoftWareResources/) is BUILD_DIR/stage.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
dir=${1:-build}
shift || true
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
cmake -S . -B "$dir" "${generator[@]}" "$@"
cmake --build "$dir" -j"$jobs"
