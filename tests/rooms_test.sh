#!/usr/bin/env bash
# The rooms of the program and the order they stand in: each includes only
# rooms below it in the list, never one above, so that no two rooms
# include each other. res holds headers any room may take. Exits non-zero
# and names the include where one reaches up or into a room not listed.
set -euo pipefail
root=$1
rooms=(app main list_window saves_window map_window worker texts game_folder running_game saves radar archives gamefiles win32)

level() {
    local i
    for i in "${!rooms[@]}"; do
        if [ "${rooms[$i]}" = "$1" ]; then
            echo "$i"
            return
        fi
    done
    echo -1
}

failed=0
checked=0
for room in "${rooms[@]}"; do
    own=$(level "$room")
    [ -d "$root/$room" ] || { echo "no room $room"; failed=1; continue; }
    while IFS= read -r hit; do
        file=${hit%%:*}
        included=$(sed -n 's/.*#include "\([^"/]*\)\/.*/\1/p' <<<"$hit")
        [ "$included" = res ] && continue
        other=$(level "$included")
        checked=$((checked + 1))
        if [ "$other" -lt 0 ]; then
            echo "${file#"$root"/}: includes $included/, which is no room: $hit"
            failed=1
        elif [ "$other" -lt "$own" ]; then
            echo "${file#"$root"/}: $room/ includes $included/, which stands above it"
            failed=1
        fi
    done < <(grep -rHn '^#include "[^"]*/' "$root/$room" --include='*.h' --include='*.cpp' || true)
done
# A check that found no includes checked nothing.
[ "$checked" -gt 0 ] || { echo "no includes found under $root"; failed=1; }
[ "$failed" -eq 0 ] && echo "rooms: $checked includes of the rooms' headers, none of a room above"
exit "$failed"
