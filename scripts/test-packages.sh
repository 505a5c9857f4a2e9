#!/usr/bin/env bash
# CI stage: checks what users get, the files in dist/ (made by
# scripts/package.sh first, unless VESKON_PACKAGES_MADE=1 says they are there):
#   1. the .deb, installed with `apt install ./veskon_...deb` into a clean,
#      minimal Debian 12 root (debootstrap, kept in a cache outside the clone
#      and unpacked afresh for each run): only runtime libraries come with it;
#      lv2ls lists both plug-ins; veskon-render tells its version and renders;
#      both VST3 bundles load in our own host check (tests/windows/Vst3Check.cpp)
#      and show what tests/windows/expected/ lists; menu entries, icons and
#      manuals are in place; `apt remove` leaves no file of ours;
#   2. the tarball's install.sh into an empty HOME in the same root, the same
#      checks, then uninstall.sh leaves HOME empty;
#   3. the Windows installer under Wine with /S: the files land where they
#      should, the uninstall entry is in the registry, the installed VST3
#      bundles load in the Windows build of the same host check, and the
#      uninstaller removes every file and the entry (the settings files the
#      plug-ins wrote meanwhile are the user's and stay).
# Every check runs; the summary lists each failure. Needs root (chroot).
# With --linux it checks the two Linux files only.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
veskon_install_packages "${VESKON_RELEASE_PACKAGES[@]}"

if [ "$(id -u)" -ne 0 ]; then
    echo "test-packages.sh: needs root, to install the package into a Debian root with chroot." >&2
    exit 1
fi
linux_only=0
[ "${1:-}" = "--linux" ] && linux_only=1
[ "${VESKON_PACKAGES_MADE:-0}" = 1 ] || "$root/scripts/package.sh" "$@"

version="$(veskon_version)"
dist="$root/dist"
deb="veskon_${version}_amd64.deb"
tarball="veskon-$version-linux-x86_64"
setup="veskon-$version-windows-x64-setup.exe"
linux="${VESKON_LINUX_BUILD:-$root/build}"
windows="$root/build-windows"
cache="$(veskon_cache_dir)"
jobs="$(veskon_jobs)"

# The host checks, built for Linux (to run in the Debian root: it needs only
# the C and C++ libraries) and for Windows.
cmake --build "$linux" --parallel "$jobs" --target veskon_vst3_check
[ "$linux_only" -eq 1 ] || cmake --build "$windows" --parallel "$jobs" --target veskon_vst3_check

failures=()
failed() {
    echo "FAILED: $*"
    failures+=("$*")
}

# -- A clean Debian 12 root ---------------------------------------------------

# Debian's minimal variant: apt and its essentials, no compiler, no X. Kept as
# a tarball, unpacked afresh for each run; delete it to make a new one.
base="$cache/debian12-minbase.tar"
mirror="${VESKON_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
if [ ! -f "$base" ]; then
    echo "== A minimal Debian 12 root with debootstrap (first run only, into $base)"
    made="$(mktemp -d "$cache/debootstrap.XXXXXX")"
    debootstrap --variant=minbase bookworm "$made" "$mirror" >"$made.log" 2>&1 || {
        tail -n 30 "$made.log"
        exit 1
    }
    tar -C "$made" -cf "$base.part" .
    mv "$base.part" "$base"
    rm -rf "$made" "$made.log"
fi

debian="$(mktemp -d /var/tmp/veskon-debian12.XXXXXX)"
mounted=()
wine_prefix=""
cleanup() {
    local mount
    for mount in "${mounted[@]}"; do
        umount "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null || true
    done
    # Never delete through a mount that is still there (the package cache, /dev).
    if grep -q " $debian/" /proc/mounts; then
        echo "test-packages.sh: $debian still has mounts; left in place" >&2
    else
        rm -rf --one-file-system "$debian"
    fi
    [ -z "$wine_prefix" ] || { WINEPREFIX="$wine_prefix" wineserver --kill 2>/dev/null || true; rm -rf "$wine_prefix"; }
}
trap cleanup EXIT
tar -C "$debian" -xf "$base"
mount -t proc proc "$debian/proc" && mounted+=("$debian/proc")
mount --bind /dev "$debian/dev" && mounted+=("$debian/dev")
# Downloaded packages are kept between runs.
mkdir -p "$cache/debian12-apt-archives/partial"
mount --bind "$cache/debian12-apt-archives" "$debian/var/cache/apt/archives" && mounted+=("$debian/var/cache/apt/archives")
cp /etc/resolv.conf "$debian/etc/resolv.conf"
in_debian() { chroot "$debian" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
apt_in_debian() { in_debian /usr/bin/env DEBIAN_FRONTEND=noninteractive apt-get -o Dpkg::Use-Pty=0 -o APT::Sandbox::User=root "$@"; }

echo "== Debian 12 root at $debian"
apt_in_debian update -qq
# What the checks use; not part of the package.
apt_in_debian install -y -qq --no-install-recommends lilv-utils >/dev/null

# Every file in the root, bar the ones apt and the system keep changing.
snapshot() {
    (cd "$debian" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./tmp -o -path ./var/cache -o -path ./var/lib/apt \
        -o -path ./var/lib/dpkg -o -path ./var/log -o -path ./root \) -prune -o -print | sort)
}
snapshot >"$debian/tmp/before.txt"
in_debian dpkg-query -W -f='${Package}\n' | sort >"$debian/tmp/packages-before.txt"

mkdir -p "$debian/tmp/check"
cp "$dist/$deb" "$debian/tmp/"
cp "$linux/tests/windows/veskon_vst3_check" "$debian/tmp/check/"
cp "$root/tests/windows/expected/"*-describe.txt "$debian/tmp/check/"

# The checks of an installed copy, with its folders given.
check_installed() { # label vst3-folder lv2-folder bin-folder [environment...]
    local label="$1" vst3="$2" lv2="$3" bin="$4"
    shift 4
    local run=(in_debian /usr/bin/env "$@")
    local listed
    listed="$("${run[@]}" LV2_PATH="$lv2" lv2ls)" || true
    for product in Miradel Tarnvel; do
        grep -qxF "http://www.veskon.com/plugins/$product" <<<"$listed" || failed "$label: lv2ls does not list $product"
        if "${run[@]}" /tmp/check/veskon_vst3_check describe "$vst3/$product.vst3" >"$debian/tmp/check/describe.txt"; then
            if diff -u "$debian/tmp/check/${product,,}-describe.txt" "$debian/tmp/check/describe.txt"; then
                echo "  $vst3/$product.vst3 loads and shows what tests/windows/expected lists"
            else
                failed "$label: $product.vst3 shows something else than tests/windows/expected lists"
            fi
        else
            failed "$label: $product.vst3 does not load in the host check"
        fi
    done
    echo "  lv2ls: $(tr '\n' ' ' <<<"$listed")"
    local told
    told="$("${run[@]}" "$bin/veskon-render" --version)" || true
    [ "$told" = "veskon-render $version" ] || failed "$label: veskon-render --version says \"$told\""
    echo "  $told"
    # A short render: the demo's generated mix, through Tarnvel.
    if "${run[@]}" HOME=/tmp/render "$bin/veskon-render" demo -o /tmp/render/demo --quiet &&
        "${run[@]}" "$bin/veskon-render" render tarnvel /tmp/render/demo/input-mix.wav -o /tmp/render/hp.wav \
            --set Frequency=100Hz --quiet && [ -s "$debian/tmp/render/hp.wav" ]; then
        echo "  rendered: demo, and $(du -h "$debian/tmp/render/hp.wav" | cut -f1) through Tarnvel"
    else
        failed "$label: veskon-render does not render"
    fi
    rm -rf "$debian/tmp/render"
}

# -- 1. The Debian package ----------------------------------------------------

echo "== 1. apt install ./$deb"
if apt_in_debian install -y -qq --no-install-recommends "/tmp/$deb" >"$debian/tmp/apt-install.log" 2>&1; then
    # Only what runs came with it: no headers, no compiler.
    in_debian dpkg-query -W -f='${Package}\n' | sort >"$debian/tmp/packages-after.txt"
    pulled="$(comm -13 "$debian/tmp/packages-before.txt" "$debian/tmp/packages-after.txt")"
    echo "  with it: $(grep -cv '^veskon$' <<<"$pulled") packages: $(grep -v '^veskon$' <<<"$pulled" | tr '\n' ' ')"
    dev="$(grep -E -e '-dev$' -e '^(gcc|g\+\+|cpp|clang)(-[0-9]+)?$' -e '^(binutils|build-essential|make)' <<<"$pulled" || true)"
    [ -z "$dev" ] || failed ".deb: it pulled in build packages: $(tr '\n' ' ' <<<"$dev")"
    check_installed ".deb" /usr/lib/vst3 /usr/lib/lv2 /usr/bin
    for file in /usr/share/applications/veskon-miradel.desktop /usr/share/applications/veskon-tarnvel.desktop \
        /usr/share/icons/hicolor/48x48/apps/veskon-miradel.png /usr/share/icons/hicolor/256x256/apps/veskon-tarnvel.png \
        /usr/share/man/man1/veskon-render.1.gz /usr/share/man/man1/Miradel.1.gz /usr/share/man/man1/Tarnvel.1.gz \
        /usr/share/doc/veskon/copyright /usr/bin/Miradel /usr/bin/Tarnvel; do
        [ -f "$debian$file" ] || failed ".deb: no $file"
    done
    in_debian dpkg -L veskon >"$debian/tmp/ours.txt"

    echo "-- apt remove veskon"
    apt_in_debian remove -y -qq veskon >/dev/null 2>&1 || failed ".deb: apt remove"
    while IFS= read -r path; do
        [ -z "$path" ] || [ "$path" = "/." ] && continue
        # Debian's folders (/usr/lib/lv2 belongs to other packages too) may stay.
        if [ -f "$debian$path" ] || [ -L "$debian$path" ]; then
            failed ".deb: $path is left after apt remove"
        fi
    done <"$debian/tmp/ours.txt"
    snapshot >"$debian/tmp/after.txt"
    left="$(comm -13 "$debian/tmp/before.txt" "$debian/tmp/after.txt" | grep -iE 'veskon|miradel|tarnvel' || true)"
    [ -z "$left" ] || failed ".deb: left after apt remove: $(tr '\n' ' ' <<<"$left")"
else
    sed 's/^/  /' "$debian/tmp/apt-install.log"
    failed ".deb: apt install"
fi

# -- 2. The tarball -----------------------------------------------------------

echo "== 2. $tarball.tar.gz: install.sh into an empty HOME, then uninstall.sh"
mkdir -p "$debian/tmp/home" "$debian/tmp/unpacked"
tar -C "$debian/tmp/unpacked" -xzf "$dist/$tarball.tar.gz"
user_run=(HOME=/tmp/home)
if in_debian /usr/bin/env "${user_run[@]}" "/tmp/unpacked/$tarball/install.sh" | sed 's/^/  /'; then
    check_installed "tarball" /tmp/home/.vst3 /tmp/home/.lv2 /tmp/home/.local/bin "${user_run[@]}"
    for file in .local/share/applications/veskon-miradel.desktop .local/share/icons/hicolor/64x64/apps/veskon-tarnvel.png \
        .local/share/man/man1/veskon-render.1.gz; do
        [ -f "$debian/tmp/home/$file" ] || failed "tarball: no ~/$file"
    done
    grep -qx 'Exec="/tmp/home/.local/bin/Miradel"' "$debian/tmp/home/.local/share/applications/veskon-miradel.desktop" ||
        failed "tarball: the menu entry does not start ~/.local/bin/Miradel"
    in_debian /usr/bin/env "${user_run[@]}" "/tmp/unpacked/$tarball/uninstall.sh" | sed 's/^/  /' ||
        failed "tarball: uninstall.sh"
    left="$(cd "$debian/tmp/home" && find . -mindepth 1)"
    [ -z "$left" ] || failed "tarball: left in HOME after uninstall.sh: $(tr '\n' ' ' <<<"$left")"
else
    failed "tarball: install.sh"
fi

# -- 3. The Windows installer -------------------------------------------------

if [ "$linux_only" -eq 1 ]; then
    echo "== 3. The Windows installer: not checked (--linux)"
else
echo "== 3. $setup /S under Wine"
# A clean Wine prefix of our own, made once and copied for each run.
clean_prefix="$cache/wine-prefix-clean"
export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$clean_prefix/system.reg" ]; then
    rm -rf "$clean_prefix"
    WINEPREFIX="$clean_prefix" wine wineboot --init >/dev/null 2>&1 || true
    WINEPREFIX="$clean_prefix" wineserver --wait
fi
wine_prefix="$(mktemp -d /var/tmp/veskon-wine.XXXXXX)"
export WINEPREFIX="$wine_prefix"
cp -a "$clean_prefix/." "$WINEPREFIX/"
drive="$WINEPREFIX/drive_c"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Veskon'
windows_files() { (cd "$drive" && find . -iname '*veskon*' -o -iname '*miradel*' -o -iname '*tarnvel*' | sort); }
windows_files >"$WINEPREFIX/before.txt"

if wine "$dist/$setup" /S && wineserver --wait; then
    for file in "Program Files/Common Files/VST3/Miradel.vst3/Contents/x86_64-win/Miradel.vst3" \
        "Program Files/Common Files/VST3/Tarnvel.vst3/Contents/x86_64-win/Tarnvel.vst3" \
        "Program Files/Veskon/Miradel.exe" "Program Files/Veskon/Tarnvel.exe" "Program Files/Veskon/Uninstall.exe" \
        "Program Files/Veskon/LICENSE.txt" "Program Files/Veskon/Licences/copyright.txt" \
        "ProgramData/Microsoft/Windows/Start Menu/Programs/Veskon/Miradel.lnk" \
        "ProgramData/Microsoft/Windows/Start Menu/Programs/Veskon/Tarnvel.lnk"; do
        [ -f "$drive/$file" ] || failed "installer: no C:\\${file//\//\\}"
    done
    [ -d "$drive/users/Public/Documents/Veskon/Settings" ] || failed "installer: no settings folder in the shared documents"
    registered="$(wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r')" || true
    sed 's/^/  /' <<<"$registered" | grep -E 'DisplayName|DisplayVersion|UninstallString' || true
    grep -q "DisplayVersion.*$version" <<<"$registered" || failed "installer: no uninstall entry of $version in the registry"
    grep -q 'UninstallString.*Uninstall.exe' <<<"$registered" || failed "installer: the uninstall entry names no uninstaller"
    for product in Miradel Tarnvel; do
        if wine "$windows/tests/windows/veskon_vst3_check.exe" describe \
            "C:\\Program Files\\Common Files\\VST3\\$product.vst3" | tr -d '\r' >"$WINEPREFIX/describe.txt"; then
            diff -u "$root/tests/windows/expected/${product,,}-describe.txt" "$WINEPREFIX/describe.txt" ||
                failed "installer: the installed $product.vst3 shows something else than tests/windows/expected lists"
            echo "  installed $product.vst3 loads"
        else
            failed "installer: the installed $product.vst3 does not load in the host check"
        fi
    done

    echo "-- the uninstaller, /S"
    # It copies itself away and returns at once; the Wine server ends with it.
    wine "$drive/Program Files/Veskon/Uninstall.exe" /S && wineserver --wait || failed "uninstaller"
    windows_files >"$WINEPREFIX/after.txt"
    # The settings files the plug-ins wrote while the host check ran are the
    # user's, not the installer's: they stay, with the folders that hold them.
    settings='^\./users/Public/Documents/Veskon(/Settings(/(Miradel|Tarnvel)\.vks)?)?$'
    kept="$(comm -13 "$WINEPREFIX/before.txt" "$WINEPREFIX/after.txt" | grep -E "$settings" || true)"
    [ -z "$kept" ] || echo "  kept, as the user's: $(tr '\n' ' ' <<<"$kept")"
    left="$(comm -13 "$WINEPREFIX/before.txt" "$WINEPREFIX/after.txt" | grep -Ev "$settings" || true)"
    [ -z "$left" ] || failed "uninstaller: left behind: $(tr '\n' ' ' <<<"$left")"
    [ ! -e "$drive/Program Files/Veskon" ] || failed "uninstaller: C:\\Program Files\\Veskon is left"
    if wine reg query "$uninstall_key" >/dev/null 2>&1; then
        failed "uninstaller: the uninstall entry is left in the registry"
    fi
else
    failed "installer: $setup /S"
fi
fi

echo
if [ ${#failures[@]} -gt 0 ]; then
    echo "Package checks: ${#failures[@]} failed:"
    printf '  %s\n' "${failures[@]}"
    exit 1
fi
echo "Package checks: all passed"
