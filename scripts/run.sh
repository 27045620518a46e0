#!/usr/bin/env bash
# Builds the program and starts it under Wine. Without a display it runs on
# a virtual screen instead, saves a screenshot of the window and prints
# where it is.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

ensure_packages
build_all
exe=$(runnable_build)/parquell.exe
prepare_wine_prefix
loader=$(wine_loader)

if [ -n "${DISPLAY:-}" ]; then
    say "starting $exe"
    exec "$loader" "$exe"
fi

start_xvfb
"$wineserver" -p >/dev/null 2>&1 || true  # one may be running already
"$loader" cmd.exe /c exit >/dev/null 2>&1
cleanup() {
    "$wineserver" -k 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

"$loader" "$exe" >/dev/null 2>&1 &
sleep 4
shot=$build/window.png
import -window root "$shot.full.png"
convert "$shot.full.png" -trim +repage "$shot"
rm -f "$shot.full.png"
say "no display: the window ran on a virtual screen; its screenshot is $shot"
echo "$shot"
