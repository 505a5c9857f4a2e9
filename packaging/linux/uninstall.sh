#!/bin/sh
# Removes what install.sh put into your home folder: exactly the items that
# files.txt lists, then the folders that held them if they are empty now.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
: "${HOME:?HOME is not set}"

while IFS= read -r item; do
    [ -n "$item" ] && rm -rf "${HOME:?}/$item"
done <"$here/files.txt"

# Deepest folders first; rmdir leaves any folder that holds something else.
sed 's|/[^/]*$||' "$here/files.txt" | sort -ru | while IFS= read -r dir; do
    while [ -n "$dir" ] && [ "$dir" != "." ] && rmdir "$HOME/$dir" 2>/dev/null; do
        dir="$(dirname "$dir")"
    done
done
echo "Veskon Miradel and Tarnvel @VERSION@ removed from $HOME."
