#!/usr/bin/env bash
# Builds everything and runs every test: the file logic and the window
# under Wine (on a virtual screen), and the checks of the release exe.
# Exits non-zero when anything fails. Arguments go to ctest (-V, -R NAME).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

ensure_packages
build_all
tree=$(runnable_build)

# Root writes read-only files regardless; the tests run without that
# privilege, so that a protected file is refused as it is for a user.
drop=()
[ "$(id -u)" -eq 0 ] && drop=(setpriv --bounding-set -dac_override,-dac_read_search)

prepare_wine_prefix
start_xvfb
"${drop[@]}" "$wineserver" -p >/dev/null 2>&1 || true  # one may be running already
# Wine's own background processes start with the first program; started
# here, they do not hold the test runner's output open.
"${drop[@]}" "$(wine_loader)" cmd.exe /c exit >/dev/null 2>&1
cleanup() {
    "$wineserver" -k 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

status=0
dirs=("$build")
[ "$tree" != "$build" ] && dirs+=("$tree")
for dir in "${dirs[@]}"; do
    "${drop[@]}" ctest --test-dir "$dir" --output-on-failure "$@" || status=1
done
exit $status
