#!/usr/bin/env bash
# Makes the release package: dist/parquell-VERSION-win32.zip with the exe,
# the players' readme (the guide in Russian, then in English) and the
# licence. PARQUELL_DIST names another output
# folder; PARQUELL_EXE packs an exe already built instead of building one.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${PARQUELL_EXE:-}
if [ -z "$exe" ]; then
    ensure_packages
    build_release
    exe=$build/parquell.exe
fi
# The version as project(VERSION) in CMakeLists.txt defines it.
version=$(sed -n 's/^project(parquell VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
dist=${PARQUELL_DIST:-$root/dist}
zip_file=$dist/parquell-$version-win32.zip

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$exe" "$stage/parquell.exe"
cp "$root/docs/readme-players.txt" "$stage/readme.txt"
# Windows' own editors want CR LF.
sed 's/\r$//; s/$/\r/' "$root/LICENSE" >"$stage/LICENSE.txt"

mkdir -p "$dist"
rm -f "$zip_file"
(cd "$stage" && zip -q -X "$zip_file" parquell.exe readme.txt LICENSE.txt)
say "made $zip_file"
echo "$zip_file"
