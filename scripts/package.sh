#!/usr/bin/env bash
# package.sh: builds the Debian package kovi_VERSION_amd64.deb from a Release build in
# build-package/ (a build tree of its own) and checks it with scripts/check-package.sh.
# The package is left in build-package/. Installs what it needs when missing (run as root or with
# sudo): the build's packages and the packaging tools below, through install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
build=$source/build-package

# Tools only the package needs, so the test command does not install them.
TOOLS=(dpkg-dev fakeroot help2man lintian appstream desktop-file-utils man-db)
bash scripts/install-deps.sh "${TOOLS[@]}"

# Debian's build flags with every hardening feature, without debug information; the linker strips
# every program, so the player stub is made from a stripped player. CMake reads no CPPFLAGS.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
export DEB_CFLAGS_MAINT_STRIP=-g DEB_CXXFLAGS_MAINT_STRIP=-g
cppflags=$(dpkg-buildflags --get CPPFLAGS)
ldflags="$(dpkg-buildflags --get LDFLAGS) -s"
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DKOVI_SANITIZE=OFF \
  -DKOVI_BENCH=OFF -DKOVI_FUZZ=OFF -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR=lib \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
  -DCMAKE_MODULE_LINKER_FLAGS="$ldflags"
# What lands in the runnable tree, without the tests. Kovidesk brings the player stub and the
# resource tree.
cmake --build "$build" -j"${KOVI_JOBS:-$(nproc)}" --target Kovidesk KoviRender Kovileaf \
  KoviPriview.exe KoviCatalogues KoviMovies
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

# A tree laid out as a Debian source's "debian/" folder, so that the Debian tools work on it.
deb=$build/deb
root=$deb/debian/kovi
rm -rf "$deb" "$build"/kovi_*.deb
mkdir -p "$deb/debian"
DESTDIR=$root cmake --install "$build"

maintainer=${KOVI_MAINTAINER:-Zentaro Kovi team <kovi@zentaro.com>}
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
sed "s|@MAINTAINER@|$maintainer|" packaging/debian/control >"$deb/debian/control"
cat >"$deb/debian/changelog" <<EOF
kovi ($version) unstable; urgency=medium

  * Built from the Kovi suite's sources at commit $commit.

 -- $maintainer  $(LC_ALL=C date -u -R -d "@$SOURCE_DATE_EPOCH")
EOF

doc=$root/usr/share/doc/kovi
mkdir -p "$doc" "$root/usr/share/man/man1"
install -m 644 packaging/debian/copyright "$doc/copyright"
gzip -9n <"$deb/debian/changelog" >"$doc/changelog.gz"
# The guides stay beside the programs (the maker opens them there); found here too.
ln -s ../../../lib/kovi/SoftWareResources/help "$doc/guide"

# Man pages from each program's English --help, with the sections of packaging/man/NAME.h2m.
# The usage lines are put in the form help2man reads as a synopsis.
man_page() {
  local name=$1 program=$2 shim=$build/man-shim/$1
  mkdir -p "$build/man-shim"
  cat >"$shim" <<EOF
#!/bin/sh
LANGUAGE=en LC_ALL=C.UTF-8 "$program" "\$@" | sed -e '1s/^usage: /Usage: /' -e '1,/^\$/s/^       \\([^ ]\\)/  or:  \\1/'
EOF
  chmod +x "$shim"
  help2man --no-info --version-string="$version" --include="packaging/man/$name.h2m" \
    --output="$build/man-shim/$name.1" "$shim"
  gzip -9n <"$build/man-shim/$name.1" >"$root/usr/share/man/man1/$name.1.gz"
}
man_page Kovidesk "$root/usr/lib/kovi/Kovidesk"
man_page Kovirun "$root/usr/lib/kovi/SoftWareResources/FlashResources/Kovirun/Kovirun.exe"

# Owner root, files 644, programs 755, whatever the umask and the stage had.
find "$root" -type d -exec chmod 755 {} +
find "$root" -type f -exec chmod 644 {} +
elves=()
while IFS= read -r -d '' file; do
  if [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ]; then
    elves+=("$file")
    case $file in *.so) ;; *) chmod 755 "$file" ;; esac
  fi
done < <(find "$root/usr/lib/kovi" -type f -print0)

# Dependencies from the libraries the programs link; ffmpeg and what plays video are run or loaded
# at run time, so the control file names them (packaging/debian/control says which and why).
# (DEBIAN/ marks the package's root, where dpkg-shlibdeps resolves $ORIGIN.)
mkdir -p "$root/DEBIAN"
(cd "$deb" && dpkg-shlibdeps -Tdebian/kovi.substvars "${elves[@]#"$deb/"}")
echo "misc:Depends=" >>"$deb/debian/kovi.substvars"
(cd "$deb" && dpkg-gencontrol -pkovi -Pdebian/kovi -Tdebian/kovi.substvars)
(cd "$root" && find . -type f ! -path './DEBIAN/*' -printf '%P\0' | LC_ALL=C sort -z |
  xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

package=$build/kovi_${version}_amd64.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$package"
bash scripts/check-package.sh "$package"
echo "$package"
