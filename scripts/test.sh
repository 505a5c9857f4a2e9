#!/usr/bin/env bash
# Installs the build dependencies, checks the formatting of our sources,
# builds everything with the tests, and runs the whole test suite (GUI tests
# under a virtual X display).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
veskon_install_packages

# Formatting first: it takes a second, so a drift fails the run before the long build.
# Our sources are the tracked C++ files; build folders are untracked and templates end in .in.
mapfile -t sources < <(git -C "$root" ls-files -- '*.cpp' '*.h')
if [ ${#sources[@]} -eq 0 ]; then
    echo "No C++ sources found: the format check needs a git checkout." >&2
    exit 1
fi
if ! (cd "$root" && clang-format --dry-run --Werror "${sources[@]}"); then
    echo "Formatting differs from .clang-format in the files above; run clang-format -i on them." >&2
    exit 1
fi

build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESKON_WARNINGS_AS_ERRORS=ON
cmake --build "$build" --parallel "$(veskon_jobs)"
xvfb-run -a ctest --test-dir "$build" --output-on-failure --parallel "$(veskon_jobs)"
