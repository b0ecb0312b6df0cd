#!/usr/bin/env bash
# maker_start_bench.sh BUILD_DIR [ROUNDS]: time from process start to the editing movie's first
# FSCommand, for the maker's whole window and for a bare frame with the same movie host loading
# the same movie (the floor), on one virtual display, the order of the two reversed in every other
# round; prints every round, min / median / max and the memory (PSS of the program and its web
# processes) as a Markdown table.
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
source "$source_dir/bench/rounds.sh"
resources="$work/base/SoftWareResources/FlashResources"
mkdir -p "$resources"
sed 's/ASK_AT_START/no/' "$source_dir/tests/Kovidesk/ui/TestEditingMovie.html" > "$resources/koviFlashMake.swf"

run() {  # prints "milliseconds pss_kB"
  local start end pss
  start=$(date +%s%N)
  read -r end pss < <(ASAN_OPTIONS=detect_leaks=0 "$program" "$1" "$work/base/")
  echo "$(( (end - start) / 1000000 )) $pss"
}

measure() {
  for mode in maker floor; do : > "$work/$mode"; done
  for ((r = 0; r < rounds; r++)); do
    for mode in $(in_turn $r maker floor); do run "$mode" >> "$work/$mode"; done
  done
  field() { cut -d' ' -f"$2" "$1" | tr '\n' ' '; }
  local maker_ms floor_ms maker_pss floor_pss
  maker_ms=$(median $(field "$work/maker" 1)); floor_ms=$(median $(field "$work/floor" 1))
  maker_pss=$(median $(field "$work/maker" 2)); floor_pss=$(median $(field "$work/floor" 2))
  echo "Every round, ms: maker $(field "$work/maker" 1)| floor $(field "$work/floor" 1)"
  echo
  echo "| program | start to first FSCommand, ms (min / median / max of $rounds) | PSS with web processes (median) |"
  echo "|---|---|---|"
  echo "| maker window (\`Kovidesk\`'s frame, bars, pane) | $(spread $(field "$work/maker" 1)) | $((maker_pss / 1024)) MiB |"
  echo "| floor: bare frame + movie host | $(spread $(field "$work/floor" 1)) | $((floor_pss / 1024)) MiB |"
  echo
  echo "ratio maker / floor (medians): $(ratio "$maker_ms" "$floor_ms")"
}
measure
