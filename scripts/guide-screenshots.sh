#!/usr/bin/env bash
# guide-screenshots.sh [BUILD_DIR]: makes the user guide's pictures from the real programs on a
# private virtual display, once in each language of the guide, and lays them beside that guide in
# the runnable tree: BUILD_DIR/stage/SoftWareResources/help/images/ (Chinese) and help/en/images/
# (English). Nothing here is committed; run it again after a change to the windows or the movies. Needs a built tree (scripts/build.sh), Xvfb, xdotool,
# ImageMagick, node and ffmpeg; without them it says what is missing and makes no pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
stage=$build/stage
help=$stage/SoftWareResources/help

for tool in Xvfb xdotool import compare node ffmpeg python3; do
  command -v "$tool" >/dev/null || { echo "guide-screenshots: $tool is missing, no pictures made"; exit 0; }
done
for built in "$stage/Kovidesk" "$stage/KoviPriview.exe" "$build/tests/editing_surface_gui_tests" \
             "$build/tests/pdf_fixture_writer" \
             "$stage/SoftWareResources/FlashResources/KoviPlayer.swf"; do
  [ -e "$built" ] || { echo "guide-screenshots: $built is not built; run scripts/build.sh first"; exit 1; }
done
work=$(mktemp -d)
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
running=()
cleanup() {
  for pid in "${running[@]}"; do kill "$pid" 2>/dev/null || true; done
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display
# A sanitized build reports the toolkit's own leaks at exit; they are not the pictures' concern.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
# The author's own language setting would outweigh the language asked for below.
export XDG_CONFIG_HOME=$work/config
unset LC_ALL LC_MESSAGES

# Photographs the screen once two pictures taken in a row are alike (the window has settled), at
# most after about 30 seconds.
settled_shot() {
  local name=$1 crop=$2 last="$work/last.png" now="$work/now.png"
  import -window root -crop "$crop" +repage "$last"
  for _ in $(seq 60); do
    sleep 0.5
    import -window root -crop "$crop" +repage "$now"
    if [ "$(compare -metric AE "$last" "$now" null: 2>&1 || true)" = "0" ] &&
       [ "$(convert "$now" -format '%[fx:standard_deviation>0.02]' info:)" = "1" ]; then break; fi
    mv "$now" "$last"
  done
  mv "$now" "$images/$name.png" 2>/dev/null || mv "$last" "$images/$name.png"
  echo "  $name.png"
}

# The sample magazine made of fresh media, and the PDF to import, shared by both languages.
cp -a "$stage" "$work/stage"
node movies/tools/sample-magazine.mjs --out "$work/stage/SoftWareResources/FlashResources" >/dev/null
"$build/tests/pdf_fixture_writer" harbour "$work/Harbour.pdf"

# shots IMAGES: every picture of the guide, taken in the language the environment names.
shots() {
  local images=$1
  mkdir -p "$images"
  echo "The maker with the editing movie and the template editor:"
  # Only the tests that take pictures: a web engine started by another in another language
  # would speak that language in the pictures.
  KOVI_GUIDE_SHOTS=$images "$build/tests/editing_surface_gui_tests" \
    --gtest_filter='EditingSurfaceTest.PictureImported*:EditingSurfaceTest.PageTemplateRoundTrip*' \
    >"$work/maker.log" 2>&1 ||
    { cat "$work/maker.log"; echo "guide-screenshots: the maker's run failed"; exit 1; }
  ls "$images"

  # The sample magazine, played as the preview and the published program show it.
  echo "The preview:"
  "$work/stage/KoviPriview.exe" "$work/stage/SoftWareResources/FlashResources/KoviPlayer.swf" &
  running+=($!)
  timeout 60 xdotool search --sync --onlyvisible --pid "${running[-1]}" >/dev/null
  settled_shot preview 1280x800+0+0
  kill "${running[-1]}"

  echo "The published magazine:"
  python3 - "$work/stage/SoftWareResources/FlashResources" "$work/sample.kvd" <<'PY'
import io, os, sys, zipfile
root, out = sys.argv[1], sys.argv[2]
# A project archive as the maker saves one: every folder is an archive of its own inside its
# parent, stored as the folder's name + ".zip", with bare entry names.
with zipfile.ZipFile(out, "w") as z:
    z.write(os.path.join(root, "koviInfo.xml"), "koviInfo.xml")
    for library in ("pictureLib", "videos", "audios", "buttonTempletes"):
        folder = os.path.join(root, library)
        if not os.path.isdir(folder):
            continue
        nested = io.BytesIO()
        with zipfile.ZipFile(nested, "w") as inner:
            for name in sorted(os.listdir(folder)):
                inner.write(os.path.join(folder, name), name)
        z.writestr(f"{library}.zip", nested.getvalue())
PY
  mkdir -p "$work/out"
  "$work/stage/Kovidesk" --publish "$work/sample.kvd" --output "$work/out/Sample" >/dev/null
  "$work/out/Sample.exe" &
  running+=($!)
  timeout 60 xdotool search --sync --onlyvisible --pid "${running[-1]}" >/dev/null
  settled_shot published 1280x800+0+0
  kill "${running[-1]}"

  # 插入 → PDF文档… in a maker of its own: the menu and the file dialog answered with the
  # keyboard, then the import's short dialog photographed.
  echo "Importing a PDF:"
  rm -rf "$work/pdfstage"
  cp -a "$stage" "$work/pdfstage"
  # Started in the PDF's folder, where its file dialog opens: the name alone chooses the file.
  (cd "$work" && exec "$work/pdfstage/Kovidesk") &
  running+=($!)
  timeout 60 xdotool search --sync --onlyvisible --pid "${running[-1]}" >/dev/null
  settled_shot pdf-import 1024x712+0+0 >/dev/null
  # 插入 (Insert) opens with its mnemonic in either language; the PDF item is its last.
  xdotool key alt+i
  sleep 1
  xdotool key End Return
  sleep 2
  xdotool mousemove 600 400
  xdotool key ctrl+l
  xdotool type --delay 20 "Harbour.pdf"
  xdotool key Return
  sleep 2
  settled_shot pdf-import 1024x712+0+0
  # Gone before the next language's pictures, which it would stand behind.
  kill "${running[-1]}"
  wait "${running[-1]}" 2>/dev/null || true
  echo "Pictures are in $images"
}

# The machine may have no Chinese locale: LANGUAGE chooses the language, and a UTF-8 locale lets
# xdotool type the file's name.
echo "In Chinese:"
LANGUAGE=zh_CN LANG=C.UTF-8 shots "$help/images"
echo "In English:"
LANGUAGE=en_US LANG=C.UTF-8 shots "$help/en/images"
