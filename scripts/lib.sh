# Shared by the project's scripts: where things are, what to install, how
# to reach Wine. Source it; besides its functions it sets only Wine's
# environment (prefix, quiet debug output).

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build
export WINEDEBUG=${WINEDEBUG:--all}

# One prefix for each screen setting the tests run at, in dots per inch.
use_wine_prefix() {
    dpi=$1
    if [ "$dpi" = 96 ]; then export WINEPREFIX=$build/wineprefix; else export WINEPREFIX=$build/wineprefix-$dpi; fi
}
# PARQUELL_DPI=144 picks the prefix whose screen has 144 dots per inch.
use_wine_prefix "${PARQUELL_DPI:-96}"
wineserver=/usr/lib/wine/wineserver

packages=(
    cmake make file zip unzip
    g++-mingw-w64-i686-posix mingw-w64-i686-dev
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
    googletest
    wine wine64 wine32:i386
    xvfb xauth imagemagick fonts-wine
)

say() { printf '== %s\n' "$*" >&2; }

# Installs what is missing, as root with apt-get; quick when nothing is.
ensure_packages() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    say "installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${sudo[@]}" dpkg --add-architecture i386
    fi
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Wine runs 32-bit programs only where the kernel runs 32-bit Linux
# programs; elsewhere the same sources are tested as a 64-bit build.
# Asked once, after the packages are in place.
wine_runs_32bit() {
    if [ -z "${wine_32bit:-}" ]; then
        if /usr/lib/wine/wine --version >/dev/null 2>&1; then wine_32bit=yes; else wine_32bit=no; fi
    fi
    [ "$wine_32bit" = yes ]
}

wine_loader() {
    if wine_runs_32bit; then echo /usr/lib/wine/wine; else echo /usr/lib/wine/wine64; fi
}

# The build tree whose programs this machine's Wine can run.
runnable_build() {
    if wine_runs_32bit; then echo "$build"; else echo "$build/x64"; fi
}

# configure_and_build DIR TOOLCHAIN [cmake options...]
configure_and_build() {
    local dir=$1 toolchain=$2
    shift 2
    cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain" "$@" >/dev/null
    cmake --build "$dir" -j"$(nproc)"
}

# The release exe, and the tree that can run under Wine here.
build_all() {
    if wine_runs_32bit; then
        configure_and_build "$build" mingw-i686.cmake -DPARQUELL_WINE_TESTS=ON
    else
        configure_and_build "$build" mingw-i686.cmake -DPARQUELL_WINE_TESTS=OFF
        say "this machine's Wine cannot run 32-bit programs: testing a 64-bit build of the same sources"
        configure_and_build "$build/x64" mingw-x86_64.cmake -DPARQUELL_WINE_TESTS=ON \
            -DPARQUELL_RELEASE_EXE="$build/parquell.exe"
    fi
}

# Xvfb on a free display, 96 dots per inch; sets DISPLAY and xvfb_pid.
start_xvfb() {
    local fifo
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    xvfb_pid=$!
    local n=
    read -r -t 30 n <>"$fifo" || true
    rm -f "$fifo"
    if [ -z "$n" ]; then
        say "Xvfb did not start"
        return 1
    fi
    export DISPLAY=:$n
}

# Without a window manager, Wine must place windows itself, or every
# closing box waits for one.
prepare_wine_prefix() {
    local loader
    loader=$(wine_loader)
    if [ ! -f "$WINEPREFIX/.parquell-ready" ]; then
        say "creating the Wine prefix $WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        "$loader" wineboot -i >/dev/null 2>&1
        "$loader" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
        "$loader" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d Y /f >/dev/null 2>&1
        if [ "$dpi" != 96 ]; then
            "$loader" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
            "$loader" reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
        fi
        "$wineserver" -w
        touch "$WINEPREFIX/.parquell-ready"
    fi
}

# For each screen setting of the test run: a prefix, its wineserver kept
# running, and Wine's own background processes started (so that they do
# not hold a test runner's output open). Runs the server with the given
# command prefix (the dropped privileges of the tests).
start_wine_for_tests() {
    local d
    for d in 96 144; do
        (
            use_wine_prefix "$d"
            prepare_wine_prefix
            "$@" "$wineserver" -p >/dev/null 2>&1 || true  # one may be running already
            "$@" "$(wine_loader)" cmd.exe /c exit >/dev/null 2>&1
        )
    done
}

stop_wine_for_tests() {
    local d
    for d in 96 144; do
        (use_wine_prefix "$d"; "$wineserver" -k 2>/dev/null || true)
    done
}
