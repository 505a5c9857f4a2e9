#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Sourced by the
# other scripts; runs apt only when something is missing.
set -euo pipefail

VESKON_PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config git clang-format
    juce-modules-source
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev
    libxinerama-dev libxrandr-dev libxcursor-dev libgl-dev libcurl4-gnutls-dev
    libgtest-dev libbenchmark-dev
    libcli11-dev fonts-dejavu-core libexpat1-dev
    libjack-jackd2-dev
    lv2-dev lilv-utils sordi
    xvfb xauth
    clang-14 libclang-rt-14-dev
)

# The Windows build and its checks (scripts/build-windows.sh, scripts/test-windows.sh):
# MinGW-w64 GCC with POSIX threads, its static zlib, dpkg-source for Debian's
# libpng and libjpeg sources, zip for the package, and Wine to run the checks.
VESKON_WINDOWS_PACKAGES=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    libz-mingw-w64-dev dpkg-dev zip
    wine wine64
)

# The release packages and their checks (scripts/package.sh, scripts/test-packages.sh):
# Debian's packaging tools, NSIS for the Windows installer, debootstrap for a
# clean Debian root to install the package into, and the Windows build's own.
VESKON_RELEASE_PACKAGES=(
    dpkg-dev lintian man-db desktop-file-utils debootstrap nsis xz-utils
    "${VESKON_WINDOWS_PACKAGES[@]}"
)

veskon_install_packages() {
    local missing=()
    local package
    for package in "${VESKON_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Lets ccache share results between checkouts in different folders.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
export CCACHE_NOHASHDIR=1

# The version of everything we build and ship, from the one place it is written:
# the project() call of the top CMakeLists.txt.
veskon_version() {
    sed -n 's/^project(Veskon VERSION \([0-9.]*\).*/\1/p' "$(dirname "${BASH_SOURCE[0]}")/../CMakeLists.txt"
}

# Caches that outlive a clone (the Windows libraries, the clean Debian root):
# VESKON_CACHE, else /var/cache/veskon when we may write there, else ~/.cache/veskon.
veskon_cache_dir() {
    local dir="${VESKON_CACHE:-}"
    if [ -z "$dir" ]; then
        if mkdir -p /var/cache/veskon 2>/dev/null && [ -w /var/cache/veskon ]; then
            dir=/var/cache/veskon
        else
            dir="${XDG_CACHE_HOME:-$HOME/.cache}/veskon"
        fi
    fi
    mkdir -p "$dir"
    echo "$dir"
}

veskon_jobs() {
    nproc 2>/dev/null || echo 2
}
