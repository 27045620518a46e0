#!/usr/bin/env bash
# The release package holds the exe, the players' readme and the licence,
# and nothing else; its exe starts and shows the window. Usage:
# package_test.sh ROOT EXE [WINDOW_TESTS], WINDOW_TESTS being the window
# test program, where Wine runs the exe here.
set -euo pipefail
root=$1 exe=$2 window_tests=${3:-}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failed=0
check() {  # check DESCRIPTION COMMAND...
    if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failed=1; fi
}

zip_file=$(PARQUELL_DIST=$out PARQUELL_EXE=$exe bash "$root/scripts/package.sh" 2>/dev/null)
check "the package is named after the version" test "$zip_file" = "$out/parquell-0.1-win32.zip"
check "the package is a zip that tests sound" unzip -tq "$zip_file"
names=$(unzip -Z1 "$zip_file" | sort | tr '\n' ' ')
check "it holds exactly the exe, the readme and the licence" test "$names" = "LICENSE.txt parquell.exe readme.txt "
mkdir "$out/x"
unzip -q "$zip_file" -d "$out/x"
check "the exe is the release exe" cmp -s "$exe" "$out/x/parquell.exe"
check "the readme is the players' readme" cmp -s "$root/docs/readme-players.txt" "$out/x/readme.txt"
# The window speaks both languages, and so does its readme: the guide in
# Russian, then the same in English.
check "the readme has its Russian guide" grep -qF 'Parquell — припаркованные машины для GTA San Andreas' "$out/x/readme.txt"
check "the readme has its English guide" grep -qF 'Parquell — parked cars for GTA San Andreas' "$out/x/readme.txt"
check "the Russian guide says how to switch the language" grep -qF 'Кнопка рядом с «Выход» («EN» или «RU»)' "$out/x/readme.txt"
check "the English guide says how to switch the language" grep -qF '«Exit» («RU» or «EN»)' "$out/x/readme.txt"
check "the licence is MIT" grep -q "MIT License" "$out/x/LICENSE.txt"
check "the licence has Windows line ends" test "$(grep -c $'\r$' "$out/x/LICENSE.txt")" = "$(wc -l <"$out/x/LICENSE.txt")"
check "the readme has Windows line ends" test "$(grep -c $'\r$' "$out/x/readme.txt")" = "$(wc -l <"$out/x/readme.txt")"
# The window test that checks the window's place, caption and border, run
# on the zip's exe; it must have run and passed.
starts_and_shows_window() {
    local log
    log=$(PARQUELL_EXE="Z:$out/x/parquell.exe" "$root/scripts/wine-run" "$window_tests" \
        --gtest_filter=Window.TheWindowHasItsPlaceSizeCaptionAndFixedBorder 2>&1) || { echo "$log"; return 1; }
    grep -q '^\[  PASSED  \] 1 test' <<<"$log" || { echo "$log"; return 1; }
}
if [ -n "$window_tests" ]; then
    check "the zip's exe starts and shows its window" starts_and_shows_window
else
    echo "not verified: the zip's exe starts (Wine cannot run 32-bit programs on this machine)"
fi
exit $failed
