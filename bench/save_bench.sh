#!/usr/bin/env bash
# save_bench.sh BUILD_DIR [ROUNDS]: saves a realistic magazine (about 300 MB of JPEG pictures, MP3
# sound and FLV video, with its description) through the maker's save (bench/archive_tool save)
# and zips the same files with Info-ZIP, `zip -r` (deflate everything, level 6) and
# `zip -r -n .jpg:.png:.mp3:.flv` (store those), the order of the three reversed in every other
# round. Prints every round and min / median / max as a Markdown table. The media are made with ffmpeg in a temporary folder that is
# deleted at the end.
set -euo pipefail
build=${1:?build folder with bench/archive_tool}
rounds=${2:-5}
tool=$(realpath "$build/bench/archive_tool")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/rounds.sh"
base=$work/maker
res=$base/SoftWareResources/FlashResources
mkdir -p "$res/pictureLib" "$res/audios" "$res/videos" "$res/temp" "$base/Magazine"
ff() { ffmpeg -nostdin -loglevel error -y "$@"; }

# Pictures: 270 photographs of 1280 x 720 with grain (about 0.55 MB each).
ff -f lavfi -i "testsrc2=size=1280x720:rate=25,noise=alls=40:allf=t+u" -frames:v 270 -q:v 2 \
  "$res/pictureLib/photo%03d.jpg"
# Sound: six pieces of music of five minutes at 192 kbit/s.
for i in 1 2 3 4 5 6; do
  ff -f lavfi -i "anoisesrc=duration=300:color=pink:seed=$i:sample_rate=44100" -ac 2 -b:a 192k \
    "$res/audios/music$i.mp3"
done
# Video: three clips of 640 x 360 at 5 Mbit/s, one minute each (about 38 MB each).
for i in 1 2 3; do
  ff -f lavfi -i "testsrc2=size=640x360:rate=25:duration=60,noise=alls=30:allf=t+u" \
    -f lavfi -i "sine=frequency=$((200 * i)):duration=60" -c:v flv1 -b:v 5M -maxrate 5M -bufsize 2M \
    -c:a libmp3lame -b:a 128k -ar 44100 "$res/videos/clip$i.flv"
done

# The description: one page per picture pair, a music and a video now and then.
python3 - "$res" "$work/description.xml" <<'PY'
import os, sys
res, out = sys.argv[1], sys.argv[2]
pics = sorted(os.listdir(os.path.join(res, 'pictureLib')))
music = sorted(os.listdir(os.path.join(res, 'audios')))
clips = sorted(os.listdir(os.path.join(res, 'videos')))
lines = ['<?xml version="1.0" encoding="utf-8"?>', '<magazine title="bench">',
         f'<coverPage letfBg="pictureLib\\{pics[0]}" rightBg="" musicBg="audios\\{music[0]}"></coverPage>', '<pages>']
for n in range(0, len(pics), 2):
    page = n // 2
    song = f'audios\\{music[(page // 10) % len(music)]}' if page % 10 == 0 else ''
    lines.append(f'<page letfBg="pictureLib\\{pics[n]}" rightBg="pictureLib\\{pics[n + 1]}" musicBg="{song}">')
    lines.append(f'<element elementType="text"><commonAttribute name="" x="10" y="10"/><textValue>第{page}页</textValue></element>')
    if page % 36 == 0:
        clip = clips[(page // 36) % len(clips)]
        lines.append(f'<element elementType="video"><commonAttribute name="videos\\{clip}" x="40" y="40"/>'
                     '<videoAttrubute templateType="2" templateName=""/></element>')
    lines.append('</page>')
lines += ['</pages>', '<backCover letfBg="" rightBg="" musicBg=""></backCover>', '</magazine>']
open(out, 'w', encoding='utf-8').write('\n'.join(lines))
PY
cp "$work/description.xml" "$res/koviInfo.xml"
bytes=$(du -scb "$res/pictureLib" "$res/audios" "$res/videos" "$res/koviInfo.xml" | tail -1 | cut -f1)
files=$(find "$res/pictureLib" "$res/audios" "$res/videos" -type f | wc -l)

declare -A wall cpu
for ((r = 0; r < rounds; r++)); do
  rm -f "$base/Magazine/bench.kvd" "$work/all.zip" "$work/stored.zip"
  sync
  for op in $(in_turn $r save zip zipn); do
    case $op in
      save) timed save "$tool" save "$base" "$work/description.xml" "$base/Magazine/bench.kvd" ;;
      zip) timed zip bash -c "cd '$res' && zip -r -6 -q '$work/all.zip' koviInfo.xml pictureLib audios videos" ;;
      zipn) timed zipn bash -c "cd '$res' && zip -r -6 -q -n .jpg:.png:.mp3:.flv '$work/stored.zip' koviInfo.xml pictureLib audios videos" ;;
    esac
  done
  unzip -tqq "$base/Magazine/bench.kvd" >/dev/null
done
sizes="save $(stat -c %s "$base/Magazine/bench.kvd"), zip -r $(stat -c %s "$work/all.zip"), zip -r -n $(stat -c %s "$work/stored.zip")"

echo "Tree: $files media files and the description, $bytes bytes; $rounds rounds, seconds, min / median / max (CPU = user + system)."
echo "All wall times per round: save ${wall[save]}| zip -r ${wall[zip]}| zip -r -n ${wall[zipn]}"
echo
echo "| what | wall | CPU | wall ratio, save / this (medians) |"
echo "|---|---|---|---|"
sw=$(median ${wall[save]})
for op in save zip zipn; do
  w=$(median ${wall[$op]}); c=$(median ${cpu[$op]})
  label=$op; [ $op = zip ] && label='zip -r'; [ $op = zipn ] && label='zip -r -n .jpg:.png:.mp3:.flv'
  echo "| $label | $(spread ${wall[$op]}) | $(spread ${cpu[$op]}) | $(ratio $sw $w) |"
done
echo
echo "Archive sizes in bytes: $sizes."
