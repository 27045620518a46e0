#!/usr/bin/env bash
# Builds the program and starts it under Wine. Without a display it runs on
# a virtual screen instead, saves a screenshot of the window and prints
# where it is.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

prepare_machine
# Only what runs here: the release exe, or the 64-bit stand-in.
if wine_runs_32bit; then build_release; else build_all; fi
exe=$(runnable_build)/parquell.exe
use_wine_prefix run
prepare_wine_prefix
loader=$(wine_loader)

if [ -n "${DISPLAY:-}" ]; then
    say "starting $exe"
    exec "$loader" "$exe"
fi

trap stop_started EXIT
start_xvfb
start_wineserver
"$loader" cmd.exe /c exit >/dev/null 2>&1

"$loader" "$exe" >/dev/null 2>&1 &
started_pids+=($!)
# The window is up once the screen shows more than the empty background.
shot=$build/window.png
for ((i = 0; i < 100; i++)); do
    sleep 0.2
    colours=$(import -window root -colors 8 -format '%k' info: 2>/dev/null || echo 1)
    [ "${colours:-1}" -gt 1 ] && break
done
sleep 1  # the window's first paint
import -window root "$shot.full.png"
convert "$shot.full.png" -trim +repage "$shot"
rm -f "$shot.full.png"
say "no display: the window ran on a virtual screen; its screenshot is $shot"
echo "$shot"
