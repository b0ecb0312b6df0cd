#!/usr/bin/env bash
# cmake --install into a temporary prefix: the maker runs from the PATH link (its batch command
# needs no display), and the desktop entry, icon and ".kvd" file type are where desktops look.
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
DESTDIR= cmake --install "$build_dir" --prefix "$prefix" >/dev/null
fail() { echo "FAIL: $*"; exit 1; }

[ -x "$prefix/lib/kovi/Kovidesk" ] || fail "no maker in lib/kovi"
[ -d "$prefix/lib/kovi/SoftWareResources/FlashResources" ] || fail "no resources beside the maker"
[ -L "$prefix/bin/Kovidesk" ] || fail "no maker link in bin"
# The mark that keeps the maker out of its installed copy, even when run by root.
[ -f "$prefix/lib/kovi/SoftWareResources/installed" ] || fail "the installed copy is not marked"
# Run through the link: the batch command line needs no display, and the player stub beside the
# maker is read (it carries no magazine of its own).
out=$("$prefix/bin/Kovidesk" --inspect "$prefix/lib/kovi/SoftWareResources/FlashResources/Kovirun/Kovirun.exe" 2>&1) || true
case $out in *"no payload"*) ;; *) fail "the installed maker did not read its player stub: $out" ;; esac

# The installed programs look for their libraries beside themselves only: a path of the build tree
# would still work here, and fail once the build tree is gone (or on another machine).
while IFS= read -r -d '' file; do
  [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
  runpath=$(readelf -d "$file" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  case $runpath in '' | '$ORIGIN') ;; *) fail "${file#"$prefix/"} searches its libraries in $runpath" ;; esac
done < <(find "$prefix/lib/kovi" -type f -print0)

desktop="$prefix/share/applications/kovidesk.desktop"
grep -qx 'Exec=Kovidesk %f' "$desktop" || fail "desktop entry does not pass the file"
grep -qx 'MimeType=application/x-kovi-magazine;' "$desktop" || fail "desktop entry lacks the file type"
grep -qx 'Icon=kovidesk' "$desktop" || fail "desktop entry lacks the icon"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop"; fi
mime="$prefix/share/mime/packages/kovidesk.xml"
grep -q 'type="application/x-kovi-magazine"' "$mime" || fail "no file type"
grep -q '<glob pattern="\*.kvd"/>' "$mime" || fail "the file type does not cover .kvd"
[ -s "$prefix/share/icons/hicolor/scalable/apps/kovidesk.svg" ] || fail "no application icon"
metainfo="$prefix/share/metainfo/com.zentaro.kovidesk.metainfo.xml"
grep -q '<launchable type="desktop-id">kovidesk.desktop</launchable>' "$metainfo" ||
  fail "no AppStream metainfo naming the desktop entry"
if command -v appstreamcli >/dev/null; then appstreamcli validate --no-net "$metainfo" >/dev/null; fi
echo "installed maker, desktop entry, icon, file type and metainfo: ok"
