#!/usr/bin/env bash
# import_bench.sh BUILD_DIR [ROUNDS]: importing 1,000 pictures (BM_ImportPictures of media_bench)
# against one `cp` of the same files (BM_PlainCp), each round one process per side, the order
# reversed in every other round. Prints every round (ms for 1,000 pictures, the mean of the five
# imports of a round), min / median / max and the ratio of the medians.
set -euo pipefail
build=${1:?build folder with bench/media_bench}
rounds=${2:-7}
bench=$(realpath "$build/bench/media_bench")
source "$(dirname "$0")/rounds.sh"
declare -A ms
for ((round = 0; round < rounds; round++)); do
  for name in $(in_turn "$round" BM_ImportPictures BM_PlainCp); do
    ms[$name]+="$("$bench" --benchmark_filter="^$name/" --benchmark_format=json 2>/dev/null |
      python3 -c 'import json, sys; print("%.1f" % json.load(sys.stdin)["benchmarks"][0]["real_time"])') "
  done
done
# shellcheck disable=SC2086
{
  echo "$(nproc --all) cores, $(nproc) given to the bench; load average $(cut -d' ' -f1-3 /proc/loadavg); $rounds rounds, the order reversed in every other round"
  echo "| side | every round, ms | min / median / max |"
  echo "|---|---|---|"
  echo "| import | ${ms[BM_ImportPictures]}| $(spread ${ms[BM_ImportPictures]}) |"
  echo "| cp | ${ms[BM_PlainCp]}| $(spread ${ms[BM_PlainCp]}) |"
  echo "ratio of time, cp / import (medians): $(ratio "$(median ${ms[BM_PlainCp]})" "$(median ${ms[BM_ImportPictures]})") (goal >= 1.0)"
}
