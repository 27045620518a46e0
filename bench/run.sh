#!/usr/bin/env bash
# Times Parquell against plain baselines, side by side in one run, and
# prints one table of ratios: program / baseline, the median of rounds that
# alternate which side goes first. Not a test: nothing here has a time limit.
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/build.sh"
trap 'say "failed: $BASH_COMMAND"' ERR

startup_rounds=21
command_rounds=21

# The table's rows: the name the bench programs print, what is timed, the goal.
rows=(
    "startup|Start-up: CreateProcess to window shown, idle|<= 1.1x"
    "startup-answers|Start-up: CreateProcess to a window answering|<= 1.1x"
    "startup-ru|Start-up in Russian: to window shown, idle|<= 1.1x"
    "startup-answers-ru|Start-up in Russian: to a window answering|<= 1.1x"
    "startup-requests|Start-up: Wine server requests until waiting|<= 1.1x"
    "close-while-reading|Close while reading 3000 files / a whole read|<= 0.5x"
    "add-10|Add, car list of 10 lines|<= 1.1x, flat"
    "add-100000|Add, car list of 100,000 lines|<= 1.1x, flat"
    "read-game|Reading a game's vehicles and colours|<= 1.5x"
    "prepare-10KB|Prepare, data list of 10 KB|<= 1.5x"
    "prepare-1MB|Prepare, data list of 1 MB|<= 1.5x"
    "prepare-20MB|Prepare, data list of 20 MB|<= 1.5x"
    "remove-all|Remove all|<= 1.2x"
    "map-open|Map: open, the game's 144 tiles of 128|<= 1.5x"
    "map-open-modded|Map: open, 144 modded tiles of 512|<= 1.5x"
    "map-paint|Map: a paint while panned and zoomed|<= 1.5x"
    "collisions|Every vehicle's collision, 212 models|<= 1.5x"
    "reasons-100000|Why cars may not appear, 100,000 / their read|<= 1x"
)

prepare_machine
build_bench

use_wine_prefix bench
prepare_wine_prefix
trap stop_started EXIT
start_xvfb
start_wineserver
# Wine's own background processes start now, not within a timed start.
"$loader" cmd.exe /c exit >/dev/null 2>&1

# What a program asks of the Wine server from its start until its window
# first waits for input: the requests of its process in the server's own
# log. A count, not a time: it moves by a few requests from run to run, a
# few tens at most, whatever else the machine does, so it shows a change in
# the work of the start that the times are too noisy to show. The server is started anew to log.
server_requests() {
    local program=$1 log=$scratch/server.log count= pid i
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w
    start_wineserver env LOG="$log" sh -c 'exec "$0" "$@" -d1 2>>"$LOG"'
    "$loader" cmd.exe /c exit >/dev/null 2>&1
    : >"$log"
    "$loader" "$program" >/dev/null 2>&1 &
    pid=$!
    for ((i = 0; i < 600; i++)); do
        count=$(tr -d '\000' <"$log" | awk -f "$root/bench/server_requests.awk")
        [ -n "$count" ] && break
        sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w
    rm -f "$log"
    [ -n "$count" ] || { say "$program did not wait for input within a minute"; return 1; }
    echo "$count"
}

scratch=$bench_build/scratch
rm -rf "$scratch"
mkdir -p "$scratch"
# The window speaks the language of the display at its first start: in
# English under an English locale, in Russian under a Russian one.
say "timing the start-up in English and in Russian, $startup_rounds rounds each"
results=$(LC_ALL=en_US.UTF-8 "$loader" "$bench_build/bench_startup.exe" "$startup_rounds" "Z:${exe//\//\\}" \
    "Z:${scratch//\//\\}" | tr -d '\r')
results+=$'\n'$(LC_ALL=ru_RU.UTF-8 "$loader" "$bench_build/bench_startup.exe" "$startup_rounds" "Z:${exe//\//\\}" \
    "Z:${scratch//\//\\}" | tr -d '\r' | grep '^startup' | sed 's/^\(startup[a-z-]*\) /\1-ru /')
say "timing the commands, $command_rounds rounds"
results+=$'\n'$("$loader" "$bench_build/bench_commands.exe" "$command_rounds" "Z:${scratch//\//\\}" | tr -d '\r')
say "timing the map, $command_rounds rounds"
results+=$'\n'$("$loader" "$bench_build/bench_map.exe" "$command_rounds" "Z:${scratch//\//\\}" | tr -d '\r')
say "timing the vehicles' collisions, $command_rounds rounds"
results+=$'\n'$("$loader" "$bench_build/bench_collisions.exe" "$command_rounds" "Z:${scratch//\//\\}" | tr -d '\r')
say "timing the reasons the list's cars may not appear, $command_rounds rounds"
results+=$'\n'$("$loader" "$bench_build/bench_reasons.exe" "$command_rounds" "Z:${scratch//\//\\}" | tr -d '\r')
say "counting the Wine server's requests of each start"
program_requests=$(server_requests "$exe")
baseline_requests=$(server_requests "$bench_build/bench_window.exe")
# With a point, as the other ratios are written, whatever the run's locale
# (a Russian one, for a window that speaks Russian, writes a comma).
results+=$'\n'"startup-requests $(LC_ALL=C awk -v p="$program_requests" -v b="$baseline_requests" 'BEGIN { printf "%.2f", p / b }')"
rm -rf "$scratch"

size=$(stat -c %s "$build/parquell.exe" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta')
echo "Parquell / baseline, medians of alternated rounds; timed: $timed"
echo "release parquell.exe: $size bytes"
read_ms=$(awk '$1 == "read-game-ms" { print $2 }' <<<"$results")
echo "one read of a game's vehicles and colours (87 files, about 900 KB): $read_ms ms"
map_ms=$(awk '$1 == "map-open-ms" { print $2 }' <<<"$results")
echo "one open of the map (144 tiles of 128, DXT1): $map_ms ms"
collisions_ms=$(awk '$1 == "collisions-ms" { print $2 }' <<<"$results")
echo "one read of every vehicle's collision (212 models, about 50 MB of them): $collisions_ms ms"
reasons_ms=$(awk '$1 == "reasons-ms" { print $2 }' <<<"$results")
echo "why 100,000 cars may not appear, worked out once: $reasons_ms ms"
echo "Wine server requests until the window waits for input: $program_requests, baseline $baseline_requests"
echo
printf '%-46s %6s  %s\n' Measure Ratio Goal
for row in "${rows[@]}"; do
    IFS='|' read -r key label goal <<<"$row"
    ratio=$(awk -v key="$key" '$1 == key { print $2 }' <<<"$results")
    [ -n "$ratio" ] || { say "no figure for $key"; exit 1; }
    printf '%-46s %5sx  %s\n' "$label" "$ratio" "$goal"
done

echo
bash "$root/bench/size_map.sh"
