#!/usr/bin/env bash
# Draws every PNG of both products' art (tools/artgen) into the repository:
# miradel/art, tarnvel/art and ui/art. Commit the changed files; the normal
# build only embeds them. With --preview=<folder> it also writes each editor
# as it will look at 133 x 346, 200 x 520 and 300 x 780.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
veskon_install_packages

build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESKON_BUILD_TESTS=ON
cmake --build "$build" --parallel "$(veskon_jobs)" --target artgen
"$build/tools/artgen/artgen" "$root" "$@"
