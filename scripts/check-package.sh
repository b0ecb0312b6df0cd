#!/usr/bin/env bash
# check-package.sh FILE.deb: checks a built Kovi package without installing it: the files a
# Debian desktop needs, programs that carry no path of the build machine, a dependency on the
# package of every library the programs link, the desktop entry and the AppStream metainfo, and
# lintian without an error. Prints each fault; exits 1 when there is one.
set -euo pipefail
deb=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
faults=0
fault() {
  echo "check-package: $*" >&2
  faults=$((faults + 1))
}

dpkg-deb -x "$deb" "$root"
version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
lib=usr/lib/kovi
resources=$lib/SoftWareResources/FlashResources

# What the package is made of.
for path in $lib/Kovidesk $lib/KoviRender $lib/Kovileaf $lib/KoviPriview.exe $lib/libKovibase.so \
            $resources/Kovirun/Kovirun.exe $resources/koviFlashMake.swf $resources/KoviPlayer.swf \
            $resources/pageTemplets/templets.xml $resources/web/player.js \
            $lib/locale/en/LC_MESSAGES/kovi.mo \
            $lib/SoftWareResources/help/index.html $lib/SoftWareResources/help/en/index.html \
            usr/share/applications/kovidesk.desktop usr/share/mime/packages/kovidesk.xml \
            usr/share/icons/hicolor/scalable/apps/kovidesk.svg \
            usr/share/metainfo/com.zentaro.kovidesk.metainfo.xml \
            usr/share/man/man1/Kovidesk.1.gz usr/share/man/man1/Kovirun.1.gz \
            usr/share/doc/kovi/copyright usr/share/doc/kovi/changelog.gz; do
  [ -e "$root/$path" ] || fault "/$path is missing"
done
[ "$(readlink "$root/usr/bin/Kovidesk")" = ../lib/kovi/Kovidesk ] ||
  fault "/usr/bin/Kovidesk is not a link to the maker"
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -e '^\./$' -e '^\./usr/' || true)
[ -z "$outside" ] || fault "files outside /usr: $outside"

# The man pages are the programs' own options, in English.
zcat "$root/usr/share/man/man1/Kovidesk.1.gz" | grep -q -- '--publish' ||
  fault "Kovidesk.1 does not list --publish"
zcat "$root/usr/share/man/man1/Kovirun.1.gz" | grep -q -- '--verify' ||
  fault "Kovirun.1 does not list --verify"

# Every program: stripped, found by its own folder only (no path of the build machine), and each
# library it links provided by a package the control file depends on.
names=$(echo "$depends" | tr ',|' '\n\n' | sed -e 's/(.*)//' -e 's/ //g' | sort -u)
while IFS= read -r -d '' file; do
  [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
  shown=${file#"$root"}
  runpath=$(readelf -d "$file" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  case $runpath in '' | '$ORIGIN') ;; *) fault "$shown searches its libraries in $runpath" ;; esac
  readelf -S "$file" | grep -q '\.symtab' && fault "$shown is not stripped"
  for soname in $(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    [ -e "$root/$lib/$soname" ] && continue  # the package's own library
    owners=$(dpkg -S "*/$soname" 2>/dev/null | cut -d: -f1 | tr ', ' '\n\n' | sort -u || true)
    [ -n "$owners" ] || { fault "$shown links $soname, which no installed package provides"; continue; }
    grep -qxF -f <(echo "$owners") <(echo "$names") ||
      fault "$shown links $soname ($(echo $owners)), not in Depends"
  done
done < <(find "$root/$lib" -type f -print0)
for needed in libpoppler-glib8 ffmpeg; do
  echo "$names" | grep -qx "$needed" || fault "Depends does not name $needed"
done

# What software centres and menus read.
metainfo=$root/usr/share/metainfo/com.zentaro.kovidesk.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" || fault "the metainfo does not validate"
grep -q "<release version=\"$version\"" "$metainfo" ||
  fault "the metainfo lists no release $version"
desktop-file-validate "$root/usr/share/applications/kovidesk.desktop" ||
  fault "the desktop entry does not validate"

# lintian: errors fail, warnings are listed (the README explains each one left).
if ! lintian --fail-on error --no-tag-display-limit "$deb"; then
  fault "lintian reports an error"
fi

if [ "$faults" -gt 0 ]; then
  echo "check-package: $faults fault(s) in $deb" >&2
  exit 1
fi
echo "check-package: $deb is whole (Depends: $depends)"
