#!/usr/bin/env bash
# Cross-builds both products for 64-bit Windows (VST3 and Standalone) with
# Debian's MinGW-w64 GCC against Debian's JUCE, into build-windows/, and packs
# them with a short read-me into dist/veskon-windows-x64.zip.
#
# Debian ships no MinGW builds of libpng and libjpeg, which Debian's JUCE
# decodes images with, so they are built here, statically, from Debian's own
# source packages (with Debian's patches), once: the result is kept in
# build-windows/image-libraries/ and a rerun reuses it (delete that folder to
# build them again).
#
# Extra arguments go to the final `cmake --build`, e.g. `--target Tarnvel_VST3`.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
veskon_install_packages "${VESKON_WINDOWS_PACKAGES[@]}"

build="$root/build-windows"
toolchain="$root/cmake/MinGW-w64-x86_64.cmake"
sysroot=/usr/x86_64-w64-mingw32
libraries="$build/image-libraries"
prefix="$libraries/prefix"
jobs="$(veskon_jobs)"

# -- The image libraries ------------------------------------------------------

# Debian's source packages through a sources list of our own, so the machine's
# apt set-up stays as it is. The main archive only: its point releases carry
# the security fixes, and it keeps the sources of what it ships.
fetch_debian_sources() {
    local apt_dir="$libraries/apt"
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$libraries/sources"
    local mirror="${VESKON_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
    local codename
    codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
    printf 'deb-src %s %s main\ndeb-src %s %s-updates main\n' "$mirror" "$codename" "$mirror" "$codename" \
        >"$apt_dir/sources.list"
    apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
        -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")
    apt-get "${apt_options[@]}" update -qq
    (cd "$libraries/sources" && rm -rf ./*/ && apt-get "${apt_options[@]}" source -qq --only-source libpng1.6 libjpeg-turbo expat) \
        >"$libraries/sources.log" 2>&1 || { cat "$libraries/sources.log"; return 1; }
}

source_version() {
    apt-cache "${apt_options[@]}" showsrc --only-source "$1" | sed -n 's/^Version: //p' | sort -V | tail -n 1
}

build_image_libraries() {
    echo "== Image libraries for MinGW from Debian's sources"
    rm -rf "$libraries"
    mkdir -p "$libraries"
    fetch_debian_sources
    local png_version jpeg_version expat_version
    png_version="$(source_version libpng1.6)"
    jpeg_version="$(source_version libjpeg-turbo)"
    expat_version="$(source_version expat)"

    local common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_COMPILER_LAUNCHER=ccache)

    # libjpeg-turbo: the static library only; the SIMD code would need nasm and
    # the products decode no JPEG on any hot path.
    local jpeg_source=("$libraries"/sources/libjpeg-turbo-*/)
    cmake -S "${jpeg_source[0]}" -B "$libraries/build-jpeg" "${common[@]}" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF -Wno-dev >/dev/null
    cmake --build "$libraries/build-jpeg" --parallel "$jobs" --target install >/dev/null
    # JUCE reads libjpeg's internals (JPEG_INTERNALS), so jpegint.h goes beside jpeglib.h.
    install -m 644 "${jpeg_source[0]}/jpegint.h" "$prefix/include/"
    # The installed jconfig.h defines `boolean` only when <rpcndr.h> has not:
    # JUCE includes jpeglib.h inside a namespace of its own, where it must
    # always be declared, as the unsigned char the library was built with.
    sed -i -e 's|^#ifndef __RPCNDR_H__.*$|#if 1 /* always: JUCE includes this header in a namespace */|' "$prefix/include/jconfig.h"
    grep -q '^typedef unsigned char boolean;' "$prefix/include/jconfig.h"

    # libpng: the static library only, on MinGW's static zlib.
    local png_source=("$libraries"/sources/libpng1.6-*/)
    cmake -S "${png_source[0]}" -B "$libraries/build-png" "${common[@]}" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_LIBRARY="$sysroot/lib/libz.a" -DZLIB_INCLUDE_DIR="$sysroot/include" >/dev/null
    cmake --build "$libraries/build-png" --parallel "$jobs" --target install >/dev/null

    # expat, with which the products check every XML document before reading it:
    # the static library only (the products are built with XML_STATIC). Without
    # DTD support: the products refuse every DOCTYPE, and one of Debian's patches
    # to 2.5.0 does not compile when it is on.
    local expat_source=("$libraries"/sources/expat-*/)
    local expat_cmake="${expat_source[0]}"
    [ -f "$expat_cmake/CMakeLists.txt" ] || expat_cmake="${expat_source[0]}/expat"
    cmake -S "$expat_cmake" -B "$libraries/build-expat" "${common[@]}" \
        -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF \
        -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF -DEXPAT_DTD=OFF -Wno-dev >/dev/null
    cmake --build "$libraries/build-expat" --parallel "$jobs" --target install >/dev/null

    mkdir -p "$prefix/licences"
    cp "$expat_cmake/COPYING" "$prefix/licences/expat-COPYING.txt"
    cp "${png_source[0]}/LICENSE" "$prefix/licences/libpng-LICENSE.txt"
    cp "${jpeg_source[0]}/LICENSE.md" "$prefix/licences/libjpeg-turbo-LICENSE.md"
    cp "${jpeg_source[0]}/README.ijg" "$prefix/licences/libjpeg-turbo-README.ijg"
    printf 'libpng1.6 %s\nlibjpeg-turbo %s\nexpat %s\n' "$png_version" "$jpeg_version" "$expat_version" \
        >"$prefix/debian-source-versions.txt"
}

if [ ! -f "$prefix/debian-source-versions.txt" ] || [ ! -f "$prefix/lib/libexpat.a" ]; then
    build_image_libraries
fi
echo "Image libraries from Debian's sources: $(tr '\n' ' ' <"$prefix/debian-source-versions.txt")"

# -- Both products ------------------------------------------------------------

echo "== Miradel and Tarnvel for Windows x64 (VST3, Standalone)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 \
    -DVESKON_BUILD_TESTS=OFF \
    -DPNG_PNG_INCLUDE_DIR="$prefix/include" -DPNG_LIBRARY="$prefix/lib/libpng16.a" \
    -DJPEG_INCLUDE_DIR="$prefix/include" -DJPEG_LIBRARY="$prefix/lib/libjpeg.a" \
    -DEXPAT_INCLUDE_DIR="$prefix/include" -DEXPAT_LIBRARY="$prefix/lib/libexpat.a" \
    -DZLIB_INCLUDE_DIR="$sysroot/include" -DZLIB_LIBRARY="$sysroot/lib/libz.a" >/dev/null
products=(Miradel Tarnvel)
targets=()
for product in "${products[@]}"; do
    targets+=(--target "${product}_VST3" --target "${product}_Standalone")
done
if [ $# -gt 0 ]; then
    targets=("$@")
fi
cmake --build "$build" --parallel "$jobs" "${targets[@]}"
[ $# -gt 0 ] && exit 0

# -- The package --------------------------------------------------------------

echo "== dist/veskon-windows-x64.zip"
stage="$build/package/Veskon-Windows-x64"
rm -rf "$build/package"
mkdir -p "$stage/VST3" "$stage/Standalone" "$stage/Licences"
for product in "${products[@]}"; do
    artefacts="$build/$(echo "$product" | tr '[:upper:]' '[:lower:]')/${product}_artefacts/Release"
    cp -R "$artefacts/VST3/$product.vst3" "$stage/VST3/"
    cp "$artefacts/Standalone/$product.exe" "$stage/Standalone/"
done
# The symbols stay in the build folder; the package carries the code only.
find "$stage" -type f \( -name '*.vst3' -o -name '*.exe' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
cp "$prefix/licences/"* "$stage/Licences/"

version="$(sed -n 's/^project(Veskon VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
cat >"$stage/README.txt" <<EOF
Veskon Miradel and Tarnvel $version for Windows (64-bit)

Miradel high-passes the side of a stereo signal; Tarnvel is a high-pass with
four slopes. Both: Butterworth or Bessel, twelve cutoffs from 12 Hz to 1 kHz.

Installing
  VST3:       copy the folders VST3\\Miradel.vst3 and VST3\\Tarnvel.vst3 into
              C:\\Program Files\\Common Files\\VST3 and let your host rescan.
  Standalone: Standalone\\Miradel.exe and Standalone\\Tarnvel.exe run as they
              are (audio through the Windows audio devices).

Nothing else needs installing: the plug-ins use only DLLs that come with
Windows. They keep their settings in C:\\Users\\Public\\Documents\\Veskon\\Settings
once that folder exists (create it), and apply a default preset named
"00 - INIT.vkp" from any subfolder of ...\\Veskon\\Presets\\Miradel or ...\\Tarnvel.

Built on Debian with MinGW-w64 GCC and JUCE 7.0.5; PNG and JPEG decoding from
Debian's source packages $(tr '\n' ' ' <"$prefix/debian-source-versions.txt"| sed 's/ $//')
(their licences are in Licences\\). Tested under Wine: loading, parameters,
audio against the Linux build, and state exchange with it; not yet in a
Windows DAW.
EOF
sed -i 's/$/\r/' "$stage/README.txt"

mkdir -p "$root/dist"
rm -f "$root/dist/veskon-windows-x64.zip"
(cd "$build/package" && zip -q -r -X "$root/dist/veskon-windows-x64.zip" Veskon-Windows-x64)
echo "Wrote $root/dist/veskon-windows-x64.zip ($(du -h "$root/dist/veskon-windows-x64.zip" | cut -f1))"
