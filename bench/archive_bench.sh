#!/usr/bin/env bash
# archive_bench.sh BUILD_DIR [ROUNDS]: packs and unpacks a generated project (300 MB in 2,000
# files over 3 folder levels) with the project archive and with Info-ZIP's zip -r / unzip at the
# same compression level (6), alternating the two in every round, and prints the median times
# as a Markdown table. The generated data lives in a temporary folder that is deleted at the end.
set -euo pipefail
build=${1:?build folder with bench/archive_tool}
rounds=${2:-3}
tool=$(realpath "$build/bench/archive_tool")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/project" <<'PY'
import os, random, sys
root = sys.argv[1]
random.seed(7)
folders = [root]
level = [root]
for depth in range(3):                      # three folder levels below the project folder
    nxt = []
    for parent in level:
        for i in range(4):
            path = os.path.join(parent, f"lib{depth}{i}")
            os.makedirs(path)
            nxt.append(path)
    folders += nxt
    level = nxt
total, count = 300 * 1000 * 1000, 2000
sizes = [random.lognormvariate(0, 1) for _ in range(count)]
scale = total / sum(sizes)
letters = bytes.maketrans(bytes(range(256)), bytes(b"etaoinshrdlu ,.\n"[i % 16] for i in range(256)))
for n, s in enumerate(sizes):
    size = max(1, int(s * scale))
    data = os.urandom(size)
    if n % 10 < 3:                          # three in ten compress (text, XML); the rest are media
        data = data.translate(letters)
    folder = folders[n % len(folders)]
    ext = ".xml" if n % 10 < 3 else ".jpg"
    with open(os.path.join(folder, f"file{n:04d}{ext}"), "wb") as f:
        f.write(data)
PY

bytes=$(du -sb "$work/project" | cut -f1)
files=$(find "$work/project" -type f | wc -l)

# timed NAME COMMAND...: runs the command, appends its wall and CPU (user + system) seconds.
declare -A wall cpu
timed() {
  local name=$1; shift
  /usr/bin/time -f "%e %U %S" -o "$work/time" "$@"
  read -r e u s < "$work/time"
  wall[$name]+="$e "
  cpu[$name]+="$(python3 -c "print(f'{$u + $s:.2f}')") "
}

for ((r = 0; r < rounds; r++)); do
  rm -rf "$work/project.zip" "$work/copy" "$work/copy.zip" "$work/info.zip" "$work/unzipped"
  sync
  timed kovi_pack "$tool" pack "$work/project"
  timed zip_pack bash -c "cd '$work' && zip -r -6 -q info.zip project"
  kovi_size=$(stat -c %s "$work/project.zip"); zip_size=$(stat -c %s "$work/info.zip")

  mv "$work/project.zip" "$work/copy.zip"
  timed kovi_unpack "$tool" unpack "$work/copy.zip"
  timed zip_unpack unzip -q "$work/info.zip" -d "$work/unzipped"
  diff -r "$work/project" "$work/copy" >/dev/null || { echo "round trip differs" >&2; exit 1; }
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "Tree: $files files, $bytes bytes; $rounds rounds, medians in seconds (CPU = user + system)."
echo
echo "| operation | project archive: wall | Info-ZIP: wall | wall ratio | project archive: CPU | Info-ZIP: CPU | CPU ratio |"
echo "|---|---|---|---|---|---|---|"
for op in pack unpack; do
  kw=$(median ${wall[kovi_$op]}); zw=$(median ${wall[zip_$op]})
  kc=$(median ${cpu[kovi_$op]}); zc=$(median ${cpu[zip_$op]})
  echo "| $op | $kw | $zw | $(python3 -c "print(f'{$kw / $zw:.2f}')") | $kc | $zc | $(python3 -c "print(f'{$kc / $zc:.2f}')") |"
done
echo
echo "Archive sizes: project archive $kovi_size bytes, Info-ZIP $zip_size bytes."
