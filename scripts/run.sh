#!/usr/bin/env bash
# Installs what is missing, builds the suite and starts the maker. Without a display the maker
# runs on a virtual one and a screenshot is saved as kovidesk-screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
maker=build/stage/Kovidesk
if [ -n "${DISPLAY:-}" ]; then
  exec "$maker" "$@"
fi
echo "No display: starting the maker on a virtual display."
# The screenshot is taken only while the maker is still running: a maker that stopped early
# (for example a build without its window) reports its own message and exit status instead.
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$0" "${@:1}" & pid=$!
  for _ in $(seq 12); do kill -0 $pid 2>/dev/null || break; sleep 1; done
  if ! kill -0 $pid 2>/dev/null; then wait $pid; exit $?; fi
  import -window root kovidesk-screenshot.png
  kill $pid 2>/dev/null || true
  echo "Screenshot saved: kovidesk-screenshot.png"
' "$maker" "$@"
