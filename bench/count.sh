#!/usr/bin/env bash
# Counts what each command of bench_commands asks of the system, beside
# what its baseline asks: one call of each side, between marks, traced
# twice, once in the Wine server's own log (its requests) and once with
# strace (the program's system calls). Prints one table; bench/count.awk
# sums the logs up. No times: the counts stay the same from run to run,
# give or take a few, and show where a command does more than its
# baseline does. Not a test; not to be run beside bench/run.sh, whose
# Wine prefix it shares.
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/build.sh"
trap 'say "failed: $BASH_COMMAND"' ERR

prepare_machine
ensure_packages strace
build_bench

use_wine_prefix bench
prepare_wine_prefix
trap stop_started EXIT
scratch=$bench_build/count
server_log=$bench_build/count-server.log
calls_log=$bench_build/count-calls.log

# One pass of the cases in a scratch folder of their own, under a Wine
# server started anew with the given command prefix.
count_run() {
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w
    start_wineserver "$@"
    "$loader" cmd.exe /c exit >/dev/null 2>&1
    rm -rf "$scratch"
    mkdir -p "$scratch"
}

say "counting the Wine server's requests"
count_run env LOG="$server_log" sh -c 'exec "$0" "$@" -d1 2>"$LOG"'
: >"$server_log"
"$loader" "$bench_build/bench_commands.exe" count "Z:${scratch//\//\\}"
stop_started
tr -d '\000' <"$server_log" >"$server_log.text"

say "counting the program's system calls"
count_run
strace -f -y -o "$calls_log" "$loader" "$bench_build/bench_commands.exe" count "Z:${scratch//\//\\}"
stop_started
rm -rf "$scratch"

echo "What one call of each side does, Parquell beside its baseline; counted: $timed"
echo "(requests: of the Wine server; opens, renames: requests that open or rename a file;"
echo " calls: the program's system calls; scans: reads of a folder's entries, to find a name"
echo " not there or not in its case; reads, writes: calls on files, with their bytes;"
echo " flushes: writes through to the disk)"
echo
awk -f "$root/bench/count.awk" "$server_log.text" "$calls_log"
rm -f "$server_log" "$server_log.text" "$calls_log"
