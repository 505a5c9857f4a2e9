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
    lv2-dev lilv-utils sordi
    xvfb xauth
    clang-14 libclang-rt-14-dev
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

veskon_jobs() {
    nproc 2>/dev/null || echo 2
}
