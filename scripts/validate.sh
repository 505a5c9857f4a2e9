#!/usr/bin/env bash
# Loads the built plug-ins the way hosts do, with two public validators:
# pluginval at its highest strictness, editor tests included, under a virtual
# X display, on the VST3 and LV2 bundles of both products; and the VST3 SDK's
# conformance suite on both VST3 bundles. Builds the plug-ins first where
# needed, in the build folder that scripts/test.sh uses.
#
# The validators are not part of the repository: VESKON_VALIDATORS names the
# folder that holds `pluginval` and `vst3-validator` (by default ../shared/tools
# beside the repository).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
veskon_install_packages

validators="${VESKON_VALIDATORS:-$root/../shared/tools}"
if [ ! -d "$validators" ]; then
    echo "validate.sh: no validator folder at $validators." >&2
    echo "Set VESKON_VALIDATORS to the folder that holds pluginval and vst3-validator." >&2
    exit 1
fi
for tool in pluginval vst3-validator; do
    if [ ! -x "$validators/$tool" ]; then
        echo "validate.sh: $validators/$tool is missing or not executable." >&2
        exit 1
    fi
done

build="$root/build"
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(veskon_jobs)" --target Miradel_VST3 Miradel_LV2 Tarnvel_VST3 Tarnvel_LV2

bundle() { # product format extension
    echo "$build/${1,,}/${1}_artefacts/RelWithDebInfo/$2/$1.$3"
}

# A private, empty home: a copy of the same plug-in installed in ~/.vst3 or
# ~/.lv2 would otherwise stand in for the bundle under test.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

# pluginval draws its test values from a seed: a failure replays with the same
# one. CI passes its own; otherwise each run picks one, and the log keeps it.
seed="${VESKON_PLUGINVAL_SEED:-$(od -An -N3 -tu4 /dev/urandom | tr -d ' ')}"
echo "pluginval seed: $seed (replay with VESKON_PLUGINVAL_SEED=$seed ./scripts/validate.sh)"

failed=()
for product in Miradel Tarnvel; do
    for format in "VST3 vst3" "LV2 lv2"; do
        path="$(bundle "$product" $format)"
        echo "=== pluginval: $path"
        # The timeout counts silence between outputs: generous, for a loaded build machine.
        if HOME="$home" xvfb-run -a "$validators/pluginval" --strictness-level 10 --timeout-ms 300000 \
            --random-seed "$seed" --validate "$path"; then
            echo "=== pluginval passed: $product ${format%% *}"
        else
            failed+=("pluginval $product ${format%% *}")
        fi
    done

    path="$(bundle "$product" VST3 vst3)"
    echo "=== vst3-validator: $path"
    if "$validators/vst3-validator" "$path"; then
        echo "=== vst3-validator passed: $product"
    else
        failed+=("vst3-validator $product")
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    printf 'Failed: %s\n' "${failed[@]}" >&2
    exit 1
fi
echo "All validators passed."
