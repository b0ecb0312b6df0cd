#!/usr/bin/env bash
# Installs what is missing, builds the suite and starts the maker. Without a display the maker
# runs on a virtual one and a screenshot is saved as kovidesk-screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
maker=build/stage/Kovidesk
if [ ! -x "$maker" ]; then
  echo "The maker's window is not built yet: this checkout has its libraries and tests only."
  echo "Run scripts/test.sh to build and test them."
  exit 1
fi
if [ -n "${DISPLAY:-}" ]; then
  exec "$maker" "$@"
fi
echo "No display: starting the maker on a virtual display for 15 seconds."
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$0" "${@:1}" & pid=$!
  sleep 12
  import -window root kovidesk-screenshot.png
  kill $pid 2>/dev/null || true
' "$maker" "$@"
echo "Screenshot saved: kovidesk-screenshot.png"
