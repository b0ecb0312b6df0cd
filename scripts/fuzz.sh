#!/usr/bin/env bash
# fuzz.sh SECONDS: builds the libFuzzer targets with clang and runs each for SECONDS seconds,
# one after the other, starting from the seed corpora under fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
seconds=${1:-5}
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
CC=clang CXX=clang++ cmake -S . -B build-fuzz "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKOVI_FUZZ=ON -DKOVI_GUI=OFF -DKOVI_BENCH=OFF
# Only the fuzz targets and what they link: the rest of the tree is built and tested elsewhere.
cmake --build build-fuzz -j"$jobs" --target KoviFuzzers
shopt -s nullglob
for target in build-fuzz/fuzz/*_fuzz; do
  name=$(basename "$target")
  corpus=$(mktemp -d)
  seeds=()
  [ -d "fuzz/${name%_fuzz}_corpus" ] && seeds=("fuzz/${name%_fuzz}_corpus")
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -print_final_stats=1 "$corpus" "${seeds[@]}" 2>&1 | tail -n 3
  rm -rf "$corpus"
done
