#!/usr/bin/env bash
# Installs the build dependencies, builds Miradel and Tarnvel (VST3, LV2,
# Standalone) and the render tool in Release, installs them into the user's
# folders, and runs the tool's demo.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
veskon_install_packages

build="$root/build-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESKON_BUILD_TESTS=OFF
cmake --build "$build" --parallel "$(veskon_jobs)"

vst3_dir="$HOME/.vst3"
lv2_dir="$HOME/.lv2"
bin_dir="$HOME/.local/bin"
mkdir -p "$vst3_dir" "$lv2_dir" "$bin_dir"

for product in Miradel Tarnvel; do
    artefacts="$build/$(echo "$product" | tr '[:upper:]' '[:lower:]')/${product}_artefacts/Release"
    rm -rf "$vst3_dir/$product.vst3" "$lv2_dir/$product.lv2"
    cp -R "$artefacts/VST3/$product.vst3" "$vst3_dir/"
    cp -R "$artefacts/LV2/$product.lv2" "$lv2_dir/"
    install -m 755 "$artefacts/Standalone/$product" "$bin_dir/$product"
    echo "$product: $vst3_dir/$product.vst3  $lv2_dir/$product.lv2  $bin_dir/$product"
done

install -m 755 "$build/tools/veskon-render" "$bin_dir/veskon-render"
echo "Render tool: $bin_dir/veskon-render"

# What an LV2 host sees of each installed plug-in.
for product in Miradel Tarnvel; do
    LV2_PATH="$lv2_dir" lv2info "http://www.veskon.com/plugins/$product" | sed -n "1,12p"
done

# The main job without a DAW: a generated mix through both products, with
# response plots and the measured attenuation.
demo_dir="$HOME/veskon-demo"
"$bin_dir/veskon-render" demo --output "$demo_dir" --force
echo
echo "Demo results are in $demo_dir: summary.txt, the response plots (*.png) and the rendered files (*.wav)."
