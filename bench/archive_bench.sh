#!/usr/bin/env bash
# archive_bench.sh BUILD_DIR [ROUNDS]: packs and unpacks a generated project (300 MB in 2,000
# files over 3 folder levels) with the project archive and with Info-ZIP's zip / unzip doing the
# same work: deflate at level 6, and the kinds of file the project archive stores as they are
# (pictures, sound, video) stored by zip too (-n). The order of the two is reversed in every other
# round; prints every round and min / median / max as a Markdown table. The generated data lives
# in a temporary folder that is deleted at the end.
set -euo pipefail
build=${1:?build folder with bench/archive_tool}
rounds=${2:-5}
tool=$(realpath "$build/bench/archive_tool")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/rounds.sh"
# What the project archive stores without deflating, by name (Kovidesk/project/CompressionChoice.cpp).
stored=.jpg:.jpeg:.png:.gif:.mp3:.flv:.f4v:.mp4:.m4v:.m4a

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

declare -A wall cpu

for ((r = 0; r < rounds; r++)); do
  rm -rf "$work/project.zip" "$work/copy" "$work/copy.zip" "$work/info.zip" "$work/unzipped"
  sync
  for side in $(in_turn $r kovi zip); do
    if [ $side = kovi ]; then timed kovi_pack "$tool" pack "$work/project"
    else timed zip_pack bash -c "cd '$work' && zip -r -6 -q -n $stored info.zip project"; fi
  done
  kovi_size=$(stat -c %s "$work/project.zip"); zip_size=$(stat -c %s "$work/info.zip")

  mv "$work/project.zip" "$work/copy.zip"
  for side in $(in_turn $r kovi zip); do
    if [ $side = kovi ]; then timed kovi_unpack "$tool" unpack "$work/copy.zip"
    else timed zip_unpack unzip -q "$work/info.zip" -d "$work/unzipped"; fi
  done
  diff -r "$work/project" "$work/copy" >/dev/null || { echo "round trip differs" >&2; exit 1; }
done

echo "Tree: $files files, $bytes bytes; $rounds rounds, the order reversed in every other round;"
echo "seconds, min / median / max (CPU = user + system). zip: zip -r -6 -n $stored."
echo
for op in pack unpack; do
  echo "Every round, $op: project archive wall ${wall[kovi_$op]}| zip wall ${wall[zip_$op]}| project archive CPU ${cpu[kovi_$op]}| zip CPU ${cpu[zip_$op]}"
done
echo
echo "| operation | project archive: wall | Info-ZIP: wall | wall ratio (medians) | project archive: CPU | Info-ZIP: CPU | CPU ratio (medians) |"
echo "|---|---|---|---|---|---|---|"
for op in pack unpack; do
  kw=$(median ${wall[kovi_$op]}); zw=$(median ${wall[zip_$op]})
  kc=$(median ${cpu[kovi_$op]}); zc=$(median ${cpu[zip_$op]})
  echo "| $op | $(spread ${wall[kovi_$op]}) | $(spread ${wall[zip_$op]}) | $(ratio $kw $zw) | $(spread ${cpu[kovi_$op]}) | $(spread ${cpu[zip_$op]}) | $(ratio $kc $zc) |"
done
echo
echo "Archive sizes: project archive $kovi_size bytes, Info-ZIP $zip_size bytes."
