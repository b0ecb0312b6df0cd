#!/usr/bin/env bash
# maker_start_bench.sh BUILD_DIR [ROUNDS]: time from process start to the editing movie's first
# FSCommand, for the maker's whole window and for a bare frame with the same movie host loading
# the same movie (the floor), alternating the two in every round on one virtual display; prints
# the medians and the memory (PSS of the program and its web processes) as a Markdown table.
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$@"
fi
build=${1:?build folder with bench/maker_start_bench}
rounds=${2:-7}
program=$(realpath "$build/bench/maker_start_bench")
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
resources="$work/base/SoftWareResources/FlashResources"
mkdir -p "$resources"
sed 's/ASK_AT_START/no/' "$source_dir/tests/ui/TestEditingMovie.html" > "$resources/koviFlashMake.swf"

run() {  # prints "milliseconds pss_kB"
  local start end pss
  start=$(date +%s%N)
  read -r end pss < <(ASAN_OPTIONS=detect_leaks=0 "$program" "$1" "$work/base/")
  echo "$(( (end - start) / 1000000 )) $pss"
}

measure() {
  for mode in maker floor; do : > "$work/$mode"; done
  for _ in $(seq "$rounds"); do
    for mode in maker floor; do run "$mode" >> "$work/$mode"; done
  done
  median() { sort -n -k"$2" "$1" | awk -v c="$2" '{v[NR]=$c} END {print v[int((NR+1)/2)]}'; }
  local maker_ms floor_ms maker_pss floor_pss
  maker_ms=$(median "$work/maker" 1); floor_ms=$(median "$work/floor" 1)
  maker_pss=$(median "$work/maker" 2); floor_pss=$(median "$work/floor" 2)
  echo "| program | start to first FSCommand (median of $rounds) | PSS with web processes |"
  echo "|---|---|---|"
  echo "| maker window (\`Kovidesk\`'s frame, bars, pane) | ${maker_ms} ms | $((maker_pss / 1024)) MiB |"
  echo "| floor: bare frame + movie host | ${floor_ms} ms | $((floor_pss / 1024)) MiB |"
  awk -v m="$maker_ms" -v f="$floor_ms" 'BEGIN {printf "\nratio maker / floor: %.2f\n", m / f}'
}
measure
