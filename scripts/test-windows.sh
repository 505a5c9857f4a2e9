#!/usr/bin/env bash
# CI stage for the Windows build: cross-builds both products and the package
# (scripts/build-windows.sh), then checks them under Wine against the Linux
# build of the same sources (the normal build/ folder):
#   1. the package holds both VST3 bundles and both standalone programs, which
#      import only DLLs that come with Windows, and each bundle exports
#      GetPluginFactory;
#   2. Tarnvel's cascade gives the same bits on every block path the machine
#      has, and the same as on Linux;
#   3. each VST3, loaded by our own small host (tests/windows/Vst3Check.cpp),
#      shows the same classes, buses, parameters and texts as on Linux and as
#      tests/windows/expected/ lists them;
#   4. audio at 44.1 and 48 kHz matches the Linux build: Tarnvel bit for bit,
#      Miradel within 1e-6;
#   5. a state saved by the Linux build loads in the Windows build and the
#      reverse, with the same parameters, the same audio and the same bytes
#      saved again; the default preset is found and the settings file written
#      in Windows' shared documents folder;
#   6. both editors at their three sizes, and the about panel, drawn offscreen
#      to PNG by the Windows build (under Wine the editor window draws only its
#      first frame: Wine lacks DXGI's WaitForVBlank) look as the Linux build
#      draws them: the same layout, art and embedded lettering (text in the
#      platform's own sans-serif font differs by platform; its differences are
#      reported, not failed). The pictures stay in
#      build-windows/wine-checks/editors/ for a person to look at.
# Every check runs, whatever failed before it; the stage ends with the list of
# failures and fails if there is any.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
veskon_install_packages "${VESKON_WINDOWS_PACKAGES[@]}"

"$root/scripts/build-windows.sh"

windows="$root/build-windows"
linux="$root/build"
jobs="$(veskon_jobs)"
checks=(--target veskon_vst3_check --target veskon_cascade_paths_check --target veskon_editor_snapshot)

echo "== The checks for Windows, and the Linux build to compare with"
cmake --build "$windows" --parallel "$jobs" "${checks[@]}"
if [ ! -f "$linux/build.ninja" ]; then
    cmake -S "$root" -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$linux" --parallel "$jobs" "${checks[@]}" --target Miradel_VST3 --target Tarnvel_VST3

work="$windows/wine-checks"
rm -rf "$work"
mkdir -p "$work"
failures=()
failed() {
    echo "FAILED: $*"
    failures+=("$*")
}
# From here on a failing command is a failed check, recorded, not the end of
# the stage; each command below reports its own failure.
set +e

# -- 1. The package -----------------------------------------------------------

echo "== 1. Package, imports and exports"
package="$work/package"
unzip -q "$root/dist/veskon-$(veskon_version)-windows-x64.zip" -d "$package" || failed "the zip does not unpack"
package="$package/Veskon-Windows-x64"
for expected in README.txt VST3/Miradel.vst3/Contents/x86_64-win/Miradel.vst3 \
    VST3/Tarnvel.vst3/Contents/x86_64-win/Tarnvel.vst3 Standalone/Miradel.exe Standalone/Tarnvel.exe; do
    [ -f "$package/$expected" ] || failed "the package has no $expected"
done

# What every Windows 10 and 11 has in System32; anything else would have to
# ship beside the plug-in.
system_dlls=" advapi32.dll comctl32.dll comdlg32.dll dxgi.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll "
system_dlls+="oleaut32.dll rpcrt4.dll shell32.dll shlwapi.dll user32.dll version.dll wininet.dll winmm.dll ws2_32.dll wsock32.dll "
for binary in "$package"/VST3/*/Contents/x86_64-win/*.vst3 "$package"/Standalone/*.exe; do
    name="${binary#"$package"/}"
    mapfile -t imports < <(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort -u)
    [ ${#imports[@]} -gt 0 ] || failed "$name: no import table"
    for dll in "${imports[@]}"; do
        [[ "$system_dlls" == *" $dll "* ]] || failed "$name imports $dll, which Windows does not have"
    done
    echo "$name imports: ${imports[*]}"
    if [[ "$binary" == *.vst3 ]]; then
        exports="$(x86_64-w64-mingw32-objdump -p "$binary" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[ *[0-9]*\] //p' | tr '\n' ' ')"
        [[ " $exports" == *" GetPluginFactory "* ]] || failed "$name does not export GetPluginFactory"
        echo "$name exports: $exports"
    fi
done

# -- Wine ---------------------------------------------------------------------

# A prefix of our own, kept between runs (creating one takes a while); the
# products' settings folder in it is cleared so each run starts as a fresh install.
export WINEPREFIX="$windows/wine-prefix"
export WINEDEBUG=-all
export WINEARCH=win64
# No Mono or Gecko installer prompts while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
# No display: the checks never open a window.
wine=(wine)
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "== Wine prefix (first run only)"
    "${wine[@]}" wineboot --init >/dev/null 2>&1 || true
    wineserver --wait
fi
# One Wine server for the whole stage, rather than one started and stopped
# around each of the many short runs below.
wineserver --persistent
trap 'wineserver --kill 2>/dev/null || true' EXIT
public_documents="$WINEPREFIX/drive_c/users/Public/Documents"
rm -rf "$public_documents/Veskon"
# An installer makes the settings folder; the products write their files into it.
mkdir -p "$public_documents/Veskon/Settings"

vst3_windows="$windows/tests/windows/veskon_vst3_check.exe"
vst3_linux="$linux/tests/windows/veskon_vst3_check"
on_windows() { "${wine[@]}" "$vst3_windows" "$@" | tr -d '\r'; }
on_linux() { "$vst3_linux" "$@"; }
# Wine maps drive Z: to the root; spelled out here rather than asked of
# winepath, which starts Wine once more for every path.
windows_path() { echo "Z:${1//\//\\}"; }

# -- 2. The cascade's block paths ---------------------------------------------

echo "== 2. Tarnvel's cascade on every block path"
"$linux/tests/windows/veskon_cascade_paths_check" >"$work/cascade-linux.txt" || failed "the block paths disagree on Linux"
"${wine[@]}" "$windows/tests/windows/veskon_cascade_paths_check.exe" | tr -d '\r' >"$work/cascade-windows.txt" ||
    failed "the block paths disagree on Windows"
sed 's/^/  windows: /' "$work/cascade-windows.txt"
diff -u "$work/cascade-linux.txt" "$work/cascade-windows.txt" || failed "the block paths give other bits on Windows"

# -- 3 to 5. Each product's VST3 ----------------------------------------------

bundle_windows() { windows_path "$package/VST3/$1.vst3"; }
bundle_linux() { echo "$linux/$(echo "$1" | tr '[:upper:]' '[:lower:]')/$1_artefacts/RelWithDebInfo/VST3/$1.vst3"; }

# Settings per product: the normalised values of its four parameters, then
# a second set sent half-way through ("-" keeps what is there).
declare -A settings tolerance layouts
settings[Tarnvel]="0,1,0.4546,1;0,0,1,0.34 0,0,0,0.67;0,1,0.2,1 1,0,0.5,1;0,0,0.5,1"
settings[Miradel]="0,1,0.4546,1;0,0,1,0 1,0,0.1,0;0,1,0.7,1 0,0,0,1;1,1,0.3,0"
tolerance[Tarnvel]=0
tolerance[Miradel]=1e-6
layouts[Tarnvel]="1 2"
layouts[Miradel]="2"

for product in Tarnvel Miradel; do
    echo "== 3. $product: what a host sees"
    out="$work/$product"
    mkdir -p "$out"
    lower="$(echo "$product" | tr '[:upper:]' '[:lower:]')"
    on_linux describe "$(bundle_linux "$product")" >"$out/describe-linux.txt" || failed "$product: the Linux build does not load"
    on_windows describe "$(bundle_windows "$product")" >"$out/describe-windows.txt" || failed "$product: the Windows build does not load"
    sed 's/^/  /' "$out/describe-windows.txt"
    diff -u "$out/describe-linux.txt" "$out/describe-windows.txt" || failed "$product: the host sees something else on Windows"
    diff -u "$root/tests/windows/expected/$lower-describe.txt" "$out/describe-windows.txt" ||
        failed "$product: not what tests/windows/expected/$lower-describe.txt lists"

    echo "== 4. $product: audio against the Linux build (tolerance ${tolerance[$product]})"
    run=0
    for rate in 44100 48000; do
        for channels in ${layouts[$product]}; do
            for values in ${settings[$product]}; do
                run=$((run + 1))
                on_linux render "$(bundle_linux "$product")" "$rate" "$channels" "$values" "$out/linux-$run.f32" >/dev/null ||
                    failed "$product: Linux render $run"
                on_windows render "$(bundle_windows "$product")" "$rate" "$channels" "$values" "$(windows_path "$out/windows-$run.f32")" >/dev/null ||
                    failed "$product: Windows render $run"
                printf '  %s Hz, %s channel(s), %-28s ' "$rate" "$channels" "$values"
                "$vst3_linux" compare "$out/linux-$run.f32" "$out/windows-$run.f32" "${tolerance[$product]}" ||
                    failed "$product: audio differs at $rate Hz, $channels channel(s), $values"
            done
        done
    done

    echo "== 5. $product: state from Linux to Windows and back"
    first="${settings[$product]%% *}"
    first="${first%%;*}"
    last="${settings[$product]##* }"
    last="${last%%;*}"
    # Linux saves, both load it; each saves again.
    on_linux render "$(bundle_linux "$product")" 48000 2 "$first" "$out/state-source.f32" --save-state "$out/linux.state" >/dev/null ||
        failed "$product: the Linux build does not save a state"
    on_linux render "$(bundle_linux "$product")" 48000 2 - "$out/from-linux-on-linux.f32" \
        --load-state "$out/linux.state" --save-state "$out/linux-again-on-linux.state" >"$out/loaded-linux.txt" ||
        failed "$product: the Linux build does not load its own state"
    on_windows render "$(bundle_windows "$product")" 48000 2 - "$(windows_path "$out/from-linux-on-windows.f32")" \
        --load-state "$(windows_path "$out/linux.state")" --save-state "$(windows_path "$out/linux-again-on-windows.state")" \
        >"$out/loaded-windows.txt" || failed "$product: the Windows build does not load a Linux state"
    sed 's/^/  Linux state in the Windows build, /' "$out/loaded-windows.txt"
    diff -u "$out/loaded-linux.txt" "$out/loaded-windows.txt" || failed "$product: a Linux state loads differently on Windows"
    printf '  audio after loading: '
    "$vst3_linux" compare "$out/from-linux-on-linux.f32" "$out/from-linux-on-windows.f32" "${tolerance[$product]}" ||
        failed "$product: audio after loading a Linux state"
    cmp "$out/linux-again-on-linux.state" "$out/linux-again-on-windows.state" ||
        failed "$product: the state saved again differs between the builds"
    # Windows saves, both load it.
    on_windows render "$(bundle_windows "$product")" 44100 2 "$last" "$(windows_path "$out/state-source-windows.f32")" \
        --save-state "$(windows_path "$out/windows.state")" >/dev/null || failed "$product: the Windows build does not save a state"
    on_windows render "$(bundle_windows "$product")" 44100 2 - "$(windows_path "$out/from-windows-on-windows.f32")" \
        --load-state "$(windows_path "$out/windows.state")" >"$out/loaded-windows-2.txt" ||
        failed "$product: the Windows build does not load its own state"
    on_linux render "$(bundle_linux "$product")" 44100 2 - "$out/from-windows-on-linux.f32" \
        --load-state "$out/windows.state" >"$out/loaded-linux-2.txt" || failed "$product: the Linux build does not load a Windows state"
    sed 's/^/  Windows state in the Linux build, /' "$out/loaded-linux-2.txt"
    diff -u "$out/loaded-windows-2.txt" "$out/loaded-linux-2.txt" || failed "$product: a Windows state loads differently on Linux"
    printf '  audio after loading: '
    "$vst3_linux" compare "$out/from-windows-on-windows.f32" "$out/from-windows-on-linux.f32" "${tolerance[$product]}" ||
        failed "$product: audio after loading a Windows state"
    cmp "$out/linux.state" "$out/windows.state" >/dev/null 2>&1 && failed "$product: the two states should hold different settings"

    # The default preset, found in a subfolder of the product's presets folder
    # under Windows' shared documents: the Linux state's element as a file.
    presets="$public_documents/Veskon/Presets/$product/Factory"
    mkdir -p "$presets"
    grep -ao "<${product}_Preset [^>]*/>" "$out/linux.state" >"$presets/00 - INIT.vkp" ||
        failed "$product: no preset element in the Linux state"
    on_windows render "$(bundle_windows "$product")" 48000 2 - "$(windows_path "$out/from-preset.f32")" >"$out/preset-windows.txt" ||
        failed "$product: the Windows build does not render with a default preset"
    sed 's/^/  default preset, /' "$out/preset-windows.txt"
    [ "$(sed 's/^rendered://' "$out/preset-windows.txt")" = "$(sed -n 's/^loaded://p' "$out/loaded-windows.txt")" ] ||
        failed "$product: the default preset in C:\\users\\Public\\Documents\\Veskon\\Presets was not applied"
    rm -rf "$public_documents/Veskon/Presets"

    settings_file="$public_documents/Veskon/Settings/$product.vks"
    if [ -f "$settings_file" ]; then
        echo "  settings file: C:\\users\\Public\\Documents\\Veskon\\Settings\\$product.vks"
        grep -q "presetsPath=\"C:\\\\users\\\\Public\\\\Documents\\\\Veskon\\\\Presets\\\\$product\\\\\"" "$settings_file" ||
            failed "$product: the settings file holds another presets folder: $(grep -o 'presetsPath="[^"]*"' "$settings_file")"
    else
        failed "$product: no settings file in Windows' shared documents"
    fi
done

# -- 6. The editors' pictures -------------------------------------------------

echo "== 6. The editors drawn by the Windows build against the Linux build's"
pictures="$work/editors"
mkdir -p "$pictures/linux" "$pictures/windows"
snapshot_linux="$linux/tests/windows/veskon_editor_snapshot"
xvfb-run -a "$snapshot_linux" draw "$pictures/linux" || failed "the Linux build does not draw its editors"
"${wine[@]}" "$windows/tests/windows/veskon_editor_snapshot.exe" draw "$(windows_path "$pictures/windows")" ||
    failed "the Windows build does not draw its editors"
for picture in "$pictures/linux/"*.png; do
    name="$(basename "$picture")"
    printf '  %-26s ' "$name"
    "$snapshot_linux" compare "$picture" "$pictures/windows/$name" "${picture%.png}.txt" ||
        failed "the Windows editor differs: $name"
done

echo
if [ ${#failures[@]} -gt 0 ]; then
    echo "Windows checks: ${#failures[@]} failed:"
    printf '  %s\n' "${failures[@]}"
    exit 1
fi
echo "Windows checks: all passed"
