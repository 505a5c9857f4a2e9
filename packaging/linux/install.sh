#!/bin/sh
# Installs Veskon Miradel and Tarnvel @VERSION@ into your home folder, without
# root: the VST3 plug-ins into ~/.vst3, the LV2 plug-ins into ~/.lv2, the
# programs into ~/.local/bin, and their menu entries, icons and manuals into
# ~/.local/share. files.txt lists every item; uninstall.sh removes them.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
: "${HOME:?HOME is not set}"

# An earlier version's bundles go first, so that no file of theirs stays inside.
while IFS= read -r item; do
    case "$item" in
        .vst3/* | .lv2/*) rm -rf "${HOME:?}/$item" ;;
    esac
done <"$here/files.txt"
cp -R "$here/home/." "$HOME/"

# The menu entries start the programs by their full path: ~/.local/bin is on
# the desktop's PATH only if it existed when the user logged in.
while IFS= read -r item; do
    case "$item" in
        *.desktop) sed -i "s|^Exec=\(.*\)$|Exec=\"$HOME/.local/bin/\1\"|" "$HOME/$item" ;;
    esac
done <"$here/files.txt"

echo "Veskon Miradel and Tarnvel @VERSION@ installed:"
echo "  VST3 plug-ins:       $HOME/.vst3/Miradel.vst3, $HOME/.vst3/Tarnvel.vst3"
echo "  LV2 plug-ins:        $HOME/.lv2/Miradel.lv2, $HOME/.lv2/Tarnvel.lv2"
echo "  Programs:            $HOME/.local/bin/Miradel, Tarnvel, veskon-render"
echo "  Menu entries, icons: $HOME/.local/share/applications, $HOME/.local/share/icons"
echo "Let your DAW rescan its plug-ins. To remove everything: $here/uninstall.sh"
case ":$PATH:" in
    *":$HOME/.local/bin:"*) ;;
    *) echo "($HOME/.local/bin is not on this terminal's PATH yet; it is from your next login on.)" ;;
esac
