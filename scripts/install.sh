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
done

install -m 755 "$build/tools/veskon-render" "$bin_dir/veskon-render"

# What an LV2 host sees of each installed plug-in; LV2's own vocabulary
# bundles give the class its name.
for product in Miradel Tarnvel; do
    LV2_PATH="$lv2_dir:/usr/lib/x86_64-linux-gnu/lv2:/usr/lib/lv2" lv2info "http://www.veskon.com/plugins/$product" | sed -n "1,12p"
done

# The main job without a DAW: a generated mix through both products, with
# response plots and the measured attenuation.
demo_dir="$HOME/veskon-demo"
"$bin_dir/veskon-render" demo --output "$demo_dir" --force

echo
echo "Installed:"
echo "  VST3 plug-ins:       $vst3_dir/Miradel.vst3, $vst3_dir/Tarnvel.vst3"
echo "  LV2 plug-ins:        $lv2_dir/Miradel.lv2, $lv2_dir/Tarnvel.lv2"
echo "  Standalone programs: $bin_dir/Miradel, $bin_dir/Tarnvel"
echo "  Render tool:         $bin_dir/veskon-render"
echo "  Demo results:        $demo_dir (summary.txt, the response plots *.png, the rendered *.wav)"

# Debian's ~/.profile puts ~/.local/bin on the PATH only if it existed at login,
# so in the terminal that ran this command the programs may not be found yet.
case ":$PATH:" in
    *":$bin_dir:"*) ;;
    *)
        echo
        echo "$bin_dir is not on your PATH in this terminal yet. Run this once here"
        echo "(from your next login on, Debian's ~/.profile adds it by itself):"
        echo
        echo "    export PATH=\"\$HOME/.local/bin:\$PATH\""
        ;;
esac
