#!/usr/bin/env bash
# Builds the picture libraries of the page's picture worker for WebAssembly:
# zlib, libpng and libjpeg-turbo from Debian's own source packages, the
# versions of the -dev packages zarvo-render is built against, so that the
# page decodes a picture into the same bytes as zarvo-render. Called by
# scripts/web_build.sh with emscripten installed.
#
#   scripts/web_libraries.sh PREFIX
#
# Installs static libraries and headers into PREFIX (lib/, include/), and
# their licences (licences.txt: each source package's debian/copyright),
# which the site ships beside the module they are compiled into. The
# sources are fetched once with apt-get source into build-web/third-party/src
# (kept there; a later build fetches nothing) and built once per version.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$1
third=build-web/third-party
mkdir -p "$third/src" "$third/build" "$prefix"
prefix=$(cd "$prefix" && pwd)

# apt-get source needs deb-src entries: those of the machine's Debian
# archive, added beside its deb entries when there are none.
ensure_deb_src() {
  # (Not grep -q, which would leave apt-cache writing into a closed pipe.)
  if [ -n "$(apt-cache showsrc zlib 2>/dev/null | sed -n '/^Package: zlib$/p')" ]; then
    return 0
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "apt-get source needs deb-src entries for Debian's archive. As root, add them" >&2
    echo "beside the deb entries in /etc/apt/sources.list.d/ and run apt-get update." >&2
    return 1
  fi
  local list=/etc/apt/sources.list.d/zarvo-deb-src.sources
  echo "Adding deb-src entries for Debian's archive ($list)"
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -e "$f" ] && [ "$f" != "$list" ] || continue
      # Each stanza of Debian's archive, as deb-src.
      awk -v RS= -v ORS='\n\n' '/(^|\n)Types:([^\n]* )? *deb( |\n|$)/ && /debian/ {
        sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
    done
  } >"$list.new"
  mv "$list.new" "$list"
  if [ -e /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' /etc/apt/sources.list >"${list%.sources}.list"
  fi
  apt-get update -qq
}

# The source package PACKAGE of the installed binary package BINARY,
# unpacked with Debian's patches into $third/src/PACKAGE; its version in
# $third/src/PACKAGE.version. The installed version when the archive still
# has it, else the newest the archive has (a security update moves on).
fetch_source() {
  local package=$1 binary=$2
  local installed version=''
  installed=$(dpkg-query -W -f='${source:Version}' "$binary")
  if [ -e "$third/src/$package.version" ] && [ -d "$third/src/$package" ]; then
    return 0
  fi
  ensure_deb_src
  local work="$third/src/$package.fetch"
  rm -rf "$work" "$third/src/$package"
  mkdir -p "$work"
  local candidates
  candidates=$( (echo "$installed"
    apt-cache showsrc "$package" | awk '/^Version:/ { print $2 }' | sort -rV) | awk '!seen[$0]++')
  for v in $candidates; do
    if (cd "$work" && apt-get source -qq "$package=$v" >/dev/null 2>&1); then
      version=$v
      break
    fi
    rm -rf "${work:?}"/*
  done
  if [ -z "$version" ]; then
    echo "apt-get source $package: no version of it could be fetched" >&2
    return 1
  fi
  if [ "$version" != "$installed" ]; then
    echo "$package: Debian's archive no longer has $installed (installed); built from $version"
  fi
  mv "$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -1)" "$third/src/$package"
  echo "$version" >"$third/src/$package.version"
  rm -rf "$work"
}

fetch_source zlib zlib1g-dev
fetch_source libpng1.6 libpng-dev
fetch_source libjpeg-turbo libjpeg62-turbo-dev

{
  echo "zarvo's page decodes pictures with these libraries, compiled into zarvo_page.js from"
  echo "Debian's source packages; each package's debian/copyright follows."
  for p in zlib libpng1.6 libjpeg-turbo; do
    printf '\n==== %s %s ====\n\n' "$p" "$(cat "$third/src/$p.version")"
    cat "$third/src/$p/debian/copyright"
  done
} >"$prefix/licences.txt"
# Built once for the versions fetched; the stamp names them.
stamp="$prefix/.versions"
want=$(cat "$third"/src/*.version)
if [ -e "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
  exit 0
fi
rm -rf "$third/build" "$prefix/lib" "$prefix/include"
mkdir -p "$third/build"
jobs=$(nproc)
# As the rest of the page: no fused multiply-add (WebAssembly has none
# either; this keeps it so).
flags="-O2 -ffp-contract=off"
common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$flags" -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)

# zlib's own build files are partly left out of Debian's source (its
# Windows resources): its library's C files, compiled as its configure
# script would.
mkdir -p "$third/build/zlib" "$prefix/lib" "$prefix/include"
cp "$third/src/zlib/zconf.h.in" "$prefix/include/zconf.h"
cp "$third/src/zlib/zlib.h" "$prefix/include/"
zlib_objects=()
for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
  inftrees trees uncompr zutil; do
  emcc $flags -D_LARGEFILE64_SOURCE=1 -I"$prefix/include" -c "$third/src/zlib/$c.c" -o "$third/build/zlib/$c.o"
  zlib_objects+=("$third/build/zlib/$c.o")
done
emar rcs "$prefix/lib/libz.a" "${zlib_objects[@]}"

emcmake cmake -S "$third/src/libpng1.6" -B "$third/build/libpng" "${common[@]}" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" >/dev/null
cmake --build "$third/build/libpng" --target png_static -j "$jobs" >/dev/null
cp "$third/build/libpng/libpng16.a" "$prefix/lib/libpng.a"
cp "$third/src/libpng1.6/png.h" "$third/src/libpng1.6/pngconf.h" \
  "$third/build/libpng/pnglibconf.h" "$prefix/include/"

# libjpeg-turbo's SIMD code is x86's and ARM's; its C code gives the same
# output bytes (its own tests hold both to the same checksums). CMake's
# check_type_size cannot run a WebAssembly test here: the sizes of size_t
# and unsigned long (4 bytes in wasm32) are given.
emcmake cmake -S "$third/src/libjpeg-turbo" -B "$third/build/libjpeg" "${common[@]}" \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
  -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4 >/dev/null
cmake --build "$third/build/libjpeg" --target jpeg-static -j "$jobs" >/dev/null
cp "$third/build/libjpeg/libjpeg.a" "$prefix/lib/libjpeg.a"
cp "$third/src/libjpeg-turbo/jpeglib.h" "$third/src/libjpeg-turbo/jmorecfg.h" \
  "$third/src/libjpeg-turbo/jerror.h" "$third/build/libjpeg/jconfig.h" "$prefix/include/"

echo "$want" >"$stamp"
