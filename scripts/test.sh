#!/usr/bin/env bash
# Installs the build dependencies, builds everything with the tests, and runs
# the whole test suite (GUI tests under a virtual X display).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
veskon_install_packages

build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(veskon_jobs)"
xvfb-run -a ctest --test-dir "$build" --output-on-failure --parallel "$(veskon_jobs)"
