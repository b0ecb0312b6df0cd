#!/usr/bin/env bash
# Fails when a C++ source under the given tree is not as the pinned .clang-format writes it.
# `bash scripts/check-format.sh --fix` rewrites them instead. Exits 77 (skipped) when no
# clang-format of the pinned major version is installed: another version formats differently.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
fix=0
for arg in "$@"; do
  case "$arg" in
    --fix) fix=1 ;;
    *) root="$arg" ;;
  esac
done

pinned="$(sed -n 's/^# Pinned for clang-format \([0-9]*\)\..*/\1/p' "$root/.clang-format")"
formatter=""
for candidate in "clang-format-$pinned" clang-format; do
  if command -v "$candidate" >/dev/null 2>&1 &&
    "$candidate" --version | grep -q "version $pinned\."; then
    formatter="$candidate"
    break
  fi
done
if [ -z "$formatter" ]; then
  echo "clang-format $pinned is not installed; the format check is skipped"
  exit 77
fi

# Every C++ source of the suite; build trees and installed modules are not sources.
mapfile -d '' files < <(cd "$root" && find . \( -name 'build*' -o -name node_modules -o -name .git \) \
  -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
[ ${#files[@]} -gt 0 ] || { echo "no C++ sources under $root"; exit 1; }

cd "$root"
if [ "$fix" = 1 ]; then
  "$formatter" -i "${files[@]}"
  exit 0
fi
if ! "$formatter" --dry-run -Werror "${files[@]}"; then
  echo "Unformatted C++ above: run 'bash scripts/check-format.sh --fix'"
  exit 1
fi
echo "${#files[@]} C++ sources formatted"
