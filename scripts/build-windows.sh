#!/usr/bin/env bash
# Cross-builds both products for 64-bit Windows (VST3 and Standalone) with
# Debian's MinGW-w64 GCC against Debian's JUCE, into build-windows/, and packs
# them with a short read-me into dist/veskon-<version>-windows-x64.zip.
#
# Debian ships no MinGW builds of libpng and libjpeg, which Debian's JUCE
# decodes images with, nor of expat, so they are built here, statically, from
# Debian's own source packages (with Debian's patches) at the versions pinned
# below. The result is kept in a cache outside the clone (veskon_cache_dir in
# deps.sh: /var/cache/veskon when writable, else ~/.cache/veskon), one folder
# per set of versions and recipe, so later builds and CI runs reuse it.
#
# Extra arguments go to the final `cmake --build`, e.g. `--target Tarnvel_VST3`.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
veskon_install_packages "${VESKON_WINDOWS_PACKAGES[@]}"

build="$root/build-windows"
toolchain="$root/cmake/MinGW-w64-x86_64.cmake"
sysroot=/usr/x86_64-w64-mingw32
jobs="$(veskon_jobs)"

# -- The image libraries ------------------------------------------------------

# The exact Debian source versions: what we ship is built the same way every
# time. A Debian point release removes the version it replaces from the
# archive; the build then stops and names it, and the pin moves only after a
# look at the new version's changes (one of Debian's expat patches once broke
# this build).
declare -A pinned_sources=(
    [libpng1.6]="1.6.39-2+deb12u5"
    [libjpeg-turbo]="1:2.1.5-2"
    [expat]="2.5.0-1+deb12u2"
)
source_names=(libpng1.6 libjpeg-turbo expat)

# Debian's source packages through a sources list of our own, so the machine's
# apt set-up stays as it is. The main archive only: its point releases carry
# the security fixes, and it keeps the sources of what it ships.
fetch_debian_sources() {
    local apt_dir="$work/apt"
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$work/sources"
    local mirror="${VESKON_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
    printf 'deb-src %s bookworm main\ndeb-src %s bookworm-updates main\n' "$mirror" "$mirror" >"$apt_dir/sources.list"
    local apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
        -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")
    apt-get "${apt_options[@]}" update -qq
    local name wanted=() missing=0
    for name in "${source_names[@]}"; do
        if ! apt-cache "${apt_options[@]}" showsrc --only-source "$name" | grep -qxF "Version: ${pinned_sources[$name]}"; then
            local offered
            offered="$(apt-cache "${apt_options[@]}" showsrc --only-source "$name" | sed -n 's/^Version: //p' | sort -uV | tr '\n' ' ')"
            echo "build-windows.sh: Debian's archive ($mirror) no longer has the source of $name ${pinned_sources[$name]}," >&2
            echo "  the version pinned in scripts/build-windows.sh; it offers: ${offered:-nothing}." >&2
            echo "  Read that version's changelog, then update the pin (and the README's versions)." >&2
            missing=1
        fi
        wanted+=("$name=${pinned_sources[$name]}")
    done
    [ "$missing" -eq 0 ] || exit 1
    (cd "$work/sources" && apt-get "${apt_options[@]}" source -qq --only-source "${wanted[@]}") \
        >"$work/sources.log" 2>&1 || { cat "$work/sources.log"; exit 1; }
}

build_image_libraries() {
    echo "== Image libraries for MinGW from Debian's sources (once, into $libraries)"
    work="$(mktemp -d "$cache/building.XXXXXX")"
    trap 'rm -rf "$work"' EXIT
    local prefix="$work/prefix"
    fetch_debian_sources

    local common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_COMPILER_LAUNCHER=ccache)

    # libjpeg-turbo: the static library only; the SIMD code would need nasm and
    # the products decode no JPEG on any hot path.
    local jpeg_source=("$work"/sources/libjpeg-turbo-*/)
    cmake -S "${jpeg_source[0]}" -B "$work/build-jpeg" "${common[@]}" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF -Wno-dev >/dev/null
    cmake --build "$work/build-jpeg" --parallel "$jobs" --target install >/dev/null
    # JUCE reads libjpeg's internals (JPEG_INTERNALS), so jpegint.h goes beside jpeglib.h.
    install -m 644 "${jpeg_source[0]}/jpegint.h" "$prefix/include/"
    # The installed jconfig.h defines `boolean` only when <rpcndr.h> has not:
    # JUCE includes jpeglib.h inside a namespace of its own, where it must
    # always be declared, as the unsigned char the library was built with.
    sed -i -e 's|^#ifndef __RPCNDR_H__.*$|#if 1 /* always: JUCE includes this header in a namespace */|' "$prefix/include/jconfig.h"
    grep -q '^typedef unsigned char boolean;' "$prefix/include/jconfig.h"

    # libpng: the static library only, on MinGW's static zlib.
    local png_source=("$work"/sources/libpng1.6-*/)
    cmake -S "${png_source[0]}" -B "$work/build-png" "${common[@]}" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_LIBRARY="$sysroot/lib/libz.a" -DZLIB_INCLUDE_DIR="$sysroot/include" >/dev/null
    cmake --build "$work/build-png" --parallel "$jobs" --target install >/dev/null

    # expat, with which the products check every XML document before reading it:
    # the static library only (the products are built with XML_STATIC). Without
    # DTD support: the products refuse every DOCTYPE, and one of Debian's patches
    # to 2.5.0 does not compile when it is on.
    local expat_source=("$work"/sources/expat-*/)
    local expat_cmake="${expat_source[0]}"
    [ -f "$expat_cmake/CMakeLists.txt" ] || expat_cmake="${expat_source[0]}/expat"
    cmake -S "$expat_cmake" -B "$work/build-expat" "${common[@]}" \
        -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF \
        -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF -DEXPAT_DTD=OFF -Wno-dev >/dev/null
    cmake --build "$work/build-expat" --parallel "$jobs" --target install >/dev/null

    mkdir -p "$prefix/licences"
    cp "$expat_cmake/COPYING" "$prefix/licences/expat-COPYING.txt"
    cp "${png_source[0]}/LICENSE" "$prefix/licences/libpng-LICENSE.txt"
    cp "${jpeg_source[0]}/LICENSE.md" "$prefix/licences/libjpeg-turbo-LICENSE.md"
    cp "${jpeg_source[0]}/README.ijg" "$prefix/licences/libjpeg-turbo-README.ijg"
    local name
    for name in "${source_names[@]}"; do
        echo "$name ${pinned_sources[$name]}"
    done >"$prefix/debian-source-versions.txt"

    # Into place in one step: another checkout may be reading the cache.
    rm -rf "$libraries"
    mkdir -p "$libraries"
    mv "$prefix" "$libraries/prefix"
    rm -rf "$work"
    trap - EXIT
}

# One cache folder per set of versions and recipe: a new pin or a changed
# recipe builds afresh beside the old one.
cache="$(veskon_cache_dir)/windows-libraries"
mkdir -p "$cache"
recipe_key="$( (declare -p pinned_sources; declare -f fetch_debian_sources build_image_libraries; cat "$toolchain") |
    sha256sum | cut -c1-12)"
libraries="$cache/$recipe_key"
prefix="$libraries/prefix"
if [ ! -f "$prefix/debian-source-versions.txt" ] || [ ! -f "$prefix/lib/libexpat.a" ]; then
    build_image_libraries
fi
echo "Image libraries from Debian's sources: $(tr '\n' ' ' <"$prefix/debian-source-versions.txt")($prefix)"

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

version="$(veskon_version)"
zip_name="veskon-$version-windows-x64.zip"
echo "== dist/$zip_name"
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
# What is inside and under which licence: the Linux parts' list plus the
# libraries only the Windows build links.
cat "$root/packaging/copyright" "$root/packaging/copyright-windows" >"$stage/Licences/copyright.txt"
cp "$root/LICENSE" "$stage/LICENSE.txt"
sed -i 's/$/\r/' "$stage/Licences/copyright.txt" "$stage/LICENSE.txt"

cat >"$stage/README.txt" <<EOF
Veskon Miradel and Tarnvel $version for Windows (64-bit)

Miradel high-passes the side of a stereo signal; Tarnvel is a high-pass with
four slopes. Both: Butterworth or Bessel, twelve cutoffs from 12 Hz to 1 kHz.

Installing
  The installer veskon-$version-windows-x64-setup.exe, beside this zip on the
  download page, does the following for you and registers an uninstaller.
  By hand:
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
audio against the Linux build, state exchange with it, and the editors'
pictures; not yet in a Windows DAW.

Licence: GNU General Public License, version 3 or later (LICENSE.txt). Every
part inside and its licence: Licences\\copyright.txt.
EOF
sed -i 's/$/\r/' "$stage/README.txt"

mkdir -p "$root/dist"
rm -f "$root/dist/$zip_name"
(cd "$build/package" && zip -q -r -X "$root/dist/$zip_name" Veskon-Windows-x64)
echo "Wrote $root/dist/$zip_name ($(du -h "$root/dist/$zip_name" | cut -f1))"
