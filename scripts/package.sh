#!/usr/bin/env bash
# Makes the release files into dist/, each named with the project's version:
#   veskon_<version>_amd64.deb               Debian 12 and derivatives
#   veskon-<version>-linux-x86_64.tar.gz     any Linux with glibc 2.36 or newer, installs without root
#   veskon-<version>-windows-x64-setup.exe   Windows installer (NSIS)
#   veskon-<version>-windows-x64.zip         the same for unpacking by hand
#   SHA256SUMS
# From a clean checkout it builds what it needs: the Linux programs and
# plug-ins in build/ (the tree scripts/test.sh tests and scripts/validate.sh
# validates, so CI ships what it checked; VESKON_LINUX_BUILD names another
# configured tree) and the Windows ones with scripts/build-windows.sh.
# scripts/test-packages.sh installs and checks the results. With --linux it
# makes the two Linux files only (no MinGW or Wine needed).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
veskon_install_packages "${VESKON_RELEASE_PACKAGES[@]}"

linux_only=0
[ "${1:-}" = "--linux" ] && linux_only=1
version="$(veskon_version)"
dist="$root/dist"
linux="${VESKON_LINUX_BUILD:-$root/build}"
jobs="$(veskon_jobs)"
products=(Miradel Tarnvel)
# Every file gets the time of the last commit: the same sources make the same packages.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}"

work="$root/build-package"
rm -rf "$work"
mkdir -p "$work" "$dist"

# -- Linux build --------------------------------------------------------------

echo "== Linux programs and plug-ins ($linux)"
if [ ! -f "$linux/build.ninja" ]; then
    cmake -S "$root" -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESKON_WARNINGS_AS_ERRORS=ON >/dev/null
fi
targets=(--target veskon-render --target artgen)
for product in "${products[@]}"; do
    targets+=(--target "${product}_VST3" --target "${product}_LV2" --target "${product}_Standalone")
done
cmake --build "$linux" --parallel "$jobs" "${targets[@]}"
config="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$linux/CMakeCache.txt")"
artefacts() { echo "$linux/${1,,}/${1}_artefacts/$config"; }

# The installed tree, as /usr below $stage; the .deb and the tarball both take
# their files from it.
stage="$work/linux"
usr="$stage/usr"
mkdir -p "$usr/bin" "$usr/lib/vst3" "$usr/lib/lv2" "$usr/share/applications" "$usr/share/man/man1" \
    "$usr/share/doc/veskon"
for product in "${products[@]}"; do
    cp -R "$(artefacts "$product")/VST3/$product.vst3" "$usr/lib/vst3/"
    cp -R "$(artefacts "$product")/LV2/$product.lv2" "$usr/lib/lv2/"
    install -m 755 "$(artefacts "$product")/Standalone/$product" "$usr/bin/"
    install -m 644 "$root/packaging/linux/veskon-${product,,}.desktop" "$usr/share/applications/"
done
desktop-file-validate "$usr"/share/applications/*.desktop
install -m 755 "$linux/tools/veskon-render" "$usr/bin/"
# Icons at the desktop's usual sizes, drawn by the art generator.
"$linux/tools/artgen/artgen" --icons="$usr/share/icons/hicolor" >/dev/null
for page in veskon-render Miradel Tarnvel; do
    sed "s/@VERSION@/$version/" "$root/packaging/linux/$page.1" | gzip -9n >"$usr/share/man/man1/$page.1.gz"
done
install -m 644 "$root/packaging/copyright" "$usr/share/doc/veskon/copyright"
cat >"$work/changelog" <<EOF
veskon ($version) bookworm; urgency=medium

  * Release $version of Miradel and Tarnvel.

 -- Veskon <support@veskon.com>  $(date -u -R -d "@$SOURCE_DATE_EPOCH")
EOF
gzip -9n <"$work/changelog" >"$usr/share/doc/veskon/changelog.gz"

# The symbols stay in the build tree; packages carry the code, as Debian's own
# tools strip it (dh_strip's options).
find "$usr/lib" -name '*.so' -exec strip --remove-section=.comment --remove-section=.note --strip-unneeded {} +
strip --remove-section=.comment --remove-section=.note "$usr"/bin/*
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod go-w {} +
find "$stage" -type f -name '*.so' -exec chmod 644 {} +
find "$stage" -type f -name '*.ttl' -exec chmod 644 {} +

# -- The Debian package -------------------------------------------------------

deb="veskon_${version}_amd64.deb"
echo "== dist/$deb"
# dpkg-shlibdeps reads the package's name from a debian/control of a source tree.
mkdir -p "$work/shlibdeps/debian"
printf 'Source: veskon\n\nPackage: veskon\nArchitecture: amd64\n' >"$work/shlibdeps/debian/control"
mapfile -t elf_files < <(find "$usr/bin" "$usr/lib" -type f \( -name '*.so' -o -perm -u+x \) | sort)
shlibs="$(cd "$work/shlibdeps" && dpkg-shlibdeps -O "${elf_files[@]}" 2>"$work/shlibdeps.log")" ||
    { cat "$work/shlibdeps.log"; exit 1; }
shlibs="${shlibs#shlibs:Depends=}"
# The X11 libraries are loaded by JUCE at run time, not linked, so
# dpkg-shlibdeps cannot see them; no window opens without them. JACK is
# loaded at run time too, and only where the user has it.
x11="libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2, libxrender1"

debian="$stage/DEBIAN"
mkdir -p "$debian"
cat >"$debian/control" <<EOF
Package: veskon
Version: $version
Architecture: amd64
Maintainer: Veskon <support@veskon.com>
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $shlibs, $x11
Recommends: libjack-jackd2-0 | libjack-0.125, fonts-dejavu-core
Section: sound
Priority: optional
Homepage: https://www.veskon.com
Description: Miradel and Tarnvel high-pass filter plug-ins (VST3, LV2)
 Two high-pass filters for mixing and mastering, as VST3 and LV2 plug-ins and
 as programs of their own:
  - Miradel high-passes only the side (L-R) of a stereo signal; the mid keeps
    its full range. Butterworth or Bessel, 12 or 24 dB per octave.
  - Tarnvel is a plain high-pass with four slopes, Butterworth or Bessel, and
    a Bypass switch, for mono and stereo.
 Both have twelve stepped cutoffs from 12 Hz to 1 kHz. The package also
 holds veskon-render, which renders audio files through either filter and
 plots its response.
EOF
(cd "$stage" && find usr -type f | sort | xargs md5sum) >"$debian/md5sums"
chmod 644 "$debian/control" "$debian/md5sums"
find "$stage" -newermt "@$SOURCE_DATE_EPOCH" -exec touch --no-dereference -d "@$SOURCE_DATE_EPOCH" {} +
rm -f "$dist"/veskon_*_amd64.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$dist/$deb" >/dev/null
rm -rf "$debian"

echo "-- lintian"
lintian_log="$work/lintian.txt"
lintian --display-info "$dist/$deb" >"$lintian_log" 2>&1 || true
sed 's/^/  /' "$lintian_log"
if grep -q '^E: ' "$lintian_log"; then
    echo "package.sh: lintian reports errors in $deb" >&2
    exit 1
fi

# -- The portable archive -----------------------------------------------------

tarball_name="veskon-$version-linux-x86_64"
echo "== dist/$tarball_name.tar.gz"
tree="$work/$tarball_name"
home="$tree/home"
mkdir -p "$home/.vst3" "$home/.lv2" "$home/.local/bin" "$home/.local/share/man/man1"
cp -R "$usr/lib/vst3/." "$home/.vst3/"
cp -R "$usr/lib/lv2/." "$home/.lv2/"
cp "$usr/bin/." -R "$home/.local/bin/"
cp -R "$usr/share/applications" "$usr/share/icons" "$home/.local/share/"
cp "$usr/share/man/man1/"* "$home/.local/share/man/man1/"
cp "$root/LICENSE" "$tree/LICENSE"
cp "$root/packaging/copyright" "$tree/COPYRIGHT"
# What install.sh puts into HOME, and all that uninstall.sh removes: each
# top-level item below home/ (a bundle folder or a file).
(cd "$home" && find .vst3 .lv2 -mindepth 1 -maxdepth 1 && find .local -type f) | sort >"$tree/files.txt"
sed "s/@VERSION@/$version/" "$root/packaging/linux/install.sh" >"$tree/install.sh"
sed "s/@VERSION@/$version/" "$root/packaging/linux/uninstall.sh" >"$tree/uninstall.sh"
chmod 755 "$tree/install.sh" "$tree/uninstall.sh"
cat >"$tree/README" <<EOF
Veskon Miradel and Tarnvel $version for Linux (x86-64)

For any Linux distribution on x86-64 with glibc 2.36 or newer and the C++
library of GCC 12 or newer (built and tested on Debian 12). On Debian 12 and
distributions built on it, veskon_${version}_amd64.deb installs the same with apt.

  ./install.sh     installs, without root, into your home folder:
                     ~/.vst3/Miradel.vst3, ~/.vst3/Tarnvel.vst3      VST3 plug-ins
                     ~/.lv2/Miradel.lv2, ~/.lv2/Tarnvel.lv2          LV2 plug-ins
                     ~/.local/bin/Miradel, Tarnvel, veskon-render    programs
                     ~/.local/share/applications, icons, man          menu entries, manuals
  ./uninstall.sh   removes exactly those files again (files.txt lists them).

The programs use these shared libraries of the system: $(cd "$work/shlibdeps" && for f in "${elf_files[@]}"; do objdump -p "$f" | sed -n 's/^ *NEEDED *//p'; done | sort -u | tr '\n' ' ')
and, loaded when needed, the X11 libraries (libX11, libXext, libXcursor,
libXinerama, libXrandr, libXrender) and JACK (libjack.so.0). The one a desktop
may lack is libjpeg.so.62 (Debian's libjpeg62-turbo); where libjpeg is version
8, install the package that provides libjpeg.so.62.

Licence: GNU General Public License, version 3 or later (LICENSE). Every part
inside and its licence: COPYRIGHT.
EOF
find "$tree" -newermt "@$SOURCE_DATE_EPOCH" -exec touch --no-dereference -d "@$SOURCE_DATE_EPOCH" {} +
rm -f "$dist"/veskon-*-linux-x86_64.tar.gz
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" -C "$work" -cf - "$tarball_name" |
    gzip -9n >"$dist/$tarball_name.tar.gz"

# -- Windows ------------------------------------------------------------------

files=("$deb" "$tarball_name.tar.gz")
rm -f "$dist"/veskon-*-windows-x64.zip "$dist"/veskon-*-windows-x64-setup.exe
if [ "$linux_only" -eq 0 ]; then
    echo "== Windows zip and installer"
    "$root/scripts/build-windows.sh"
    setup="veskon-$version-windows-x64-setup.exe"
    windows_stage="$root/build-windows/package/Veskon-Windows-x64"
    makensis -V2 -NOCD -DVERSION="$version" -DSTAGE="$windows_stage" -DOUTFILE="$dist/$setup" \
        "$root/packaging/windows/veskon.nsi"
    echo "Wrote $dist/$setup ($(du -h "$dist/$setup" | cut -f1))"
    files+=("veskon-$version-windows-x64.zip" "$setup")
fi

# -- Checksums ----------------------------------------------------------------

(cd "$dist" && sha256sum "${files[@]}" >SHA256SUMS)
echo "== dist/SHA256SUMS"
sed 's/^/  /' "$dist/SHA256SUMS"
