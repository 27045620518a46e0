# Shared by the project's scripts: where things are, what to install, how
# to reach Wine. Source it; besides its functions it sets only Wine's
# environment (prefix, quiet debug output).

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build
export WINEDEBUG=${WINEDEBUG:--all}
wineserver=/usr/lib/wine/wineserver

# The Wine prefixes, all inside the build folder: one for the program
# started by hand, one for the benchmark, one for each screen setting the
# tests run at (in dots per inch), and one for each the program is started
# at by hand. The tests never share a prefix, and so a wineserver, with a
# program started with other rights. A screen setting that the tests run on
# a screen of its own (PARQUELL_DISPLAY_144, say) has its programs shown
# there.
use_wine_prefix() {
    prefix_name=$1
    case $prefix_name in
        run | test | bench) dpi=96 ;;
        test-*dpi | run-*dpi) dpi=${prefix_name#*-}; dpi=${dpi%dpi} ;;
        *) echo "no such Wine prefix: $prefix_name" >&2; return 1 ;;
    esac
    export WINEPREFIX=$build/wine/$prefix_name
    local own_display=PARQUELL_DISPLAY_$dpi
    if [ -n "${!own_display:-}" ]; then export DISPLAY=${!own_display}; fi
}
# The prefix of the tests, or of the program started by hand (run), at a
# screen setting: PARQUELL_DPI=144 picks the one whose screen has 144 dots
# per inch.
test_prefix() { dpi_prefix test "${1:-96}"; }
dpi_prefix() {
    if [ "${2:-96}" = 96 ]; then echo "$1"; else echo "$1-${2}dpi"; fi
}
use_wine_prefix "$(test_prefix "${PARQUELL_DPI:-96}")"

packages=(
    cmake make file zip unzip locales
    g++-mingw-w64-i686-win32 g++-mingw-w64-i686-posix mingw-w64-i686-dev
    googletest
    wine wine64 wine32:i386
    xvfb xauth x11-utils imagemagick fonts-wine
    gcc libc6-dev pkgconf libfuse3-dev fuse3
)
# Only for the 64-bit stand-in, where no 32-bit program can run.
fallback_packages=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev)

say() { printf '== %s\n' "$*" >&2; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

apt_install() {
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -q --no-install-recommends "$@"
}

# Installs what is missing, as root with apt-get; quick when nothing is.
ensure_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    say "installing: ${missing[*]}"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        as_root dpkg --add-architecture i386
    fi
    as_root apt-get update -q
    apt_install "${missing[@]}"
}

# --- 32-bit programs on a kernel that runs none ---------------------------
#
# Wine runs 32-bit Windows programs with a 32-bit Linux loader. Where the
# kernel runs no 32-bit Linux programs, QEMU's user-mode emulator (version
# 8 or later: 7.2 takes about a minute to start each Wine process),
# registered with binfmt_misc, runs them instead.

binfmt=/proc/sys/fs/binfmt_misc
qemu=/usr/bin/qemu-i386
# The ELF header of an i386 program, and which of its bits to compare.
i386_magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
i386_mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
i386_magic_hex=7f454c4601010100000000000000000002000300

wine_starts_32bit() { /usr/lib/wine/wine --version >/dev/null 2>&1; }

# The major version of a QEMU user-mode emulator, or nothing.
qemu_major() {
    [ -x "$1" ] || return 0
    "$1" --version 2>/dev/null | sed -n '1s/^qemu-[a-z0-9_]* version \([0-9]*\)\..*/\1/p'
}

# The binfmt_misc entry that runs i386 programs, if one is enabled.
i386_entry() {
    local entry
    for entry in "$binfmt"/*; do
        case ${entry##*/} in register | status) continue ;; esac
        [ -f "$entry" ] && grep -qx enabled "$entry" && grep -qx "magic $i386_magic_hex" "$entry" &&
            { echo "$entry"; return 0; }
    done
    return 0
}

# Where the system's own Debian packages come from: the first source of
# the release itself (not of its security or updates suites), as
# "URI|keyring".
debian_mirror() {
    local codename=$1 f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk -v suite="$codename" '
            function stanza_end() { if (deb && found && uri != "") { print uri "|" key; exit 0 } deb = found = 0; uri = key = "" }
            /^[ \t]*$/ { stanza_end(); next }
            /^#/ { next }
            tolower($1) == "types:" { for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1 }
            tolower($1) == "uris:" { uri = $2 }
            tolower($1) == "suites:" { for (i = 2; i <= NF; i++) if ($i == suite) found = 1 }
            tolower($1) == "signed-by:" { key = $2 }
            END { stanza_end() }' "$f" | head -n 1 | grep . && return 0
    done
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | awk -v suite="$codename" '
        $1 != "deb" { next }
        { key = ""; i = 2 }
        $2 ~ /^\[/ { for (; i <= NF; i++) { if ($i ~ /^\[?signed-by=/) { key = $i; sub(/^\[?signed-by=/, "", key); sub(/\]$/, "", key) } if ($i ~ /\]$/) { i++; break } } }
        $(i + 1) == suite { print $i "|" key; exit 0 }'
}

# The program speaks the language of the Windows display, which Wine takes
# from the locale: the tests run it on a Russian and an English one. Wine
# names files in the locale's character set, so each must be one the
# system has made, or names beyond ASCII cannot be made at all.
test_locales=(ru_RU.UTF-8 en_US.UTF-8)
ensure_locales() {
    local missing=() l
    for l in "${test_locales[@]}"; do
        locale -a 2>/dev/null | grep -qix "${l/UTF-8/utf8}" || missing+=("$l")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    say "making the locales ${missing[*]}"
    for l in "${missing[@]}"; do
        as_root sed -i "s/^# *\(${l//./\.} UTF-8\)/\1/" /etc/locale.gen
        grep -q "^${l//./\.} UTF-8" /etc/locale.gen || echo "$l UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
    done
    quietly as_root locale-gen
}

# Runs a command without its output, which is shown only when it fails.
quietly() {
    local log
    log=$("$@" 2>&1) && return 0
    printf '%s\n' "$log" >&2
    return 1
}

# Installs QEMU 8 or later: from the release itself where it has one, or
# else from its backports suite, added with the system's own mirror.
install_qemu() {
    local codename candidate
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    candidate=$(apt-cache policy qemu-user 2>/dev/null | sed -n 's/^ *Candidate: *\([0-9]*:\)\{0,1\}\([0-9]*\)\..*/\2/p')
    if [ -n "$candidate" ] && [ "$candidate" -ge 8 ]; then
        quietly apt_install qemu-user && done_steps+=("installed qemu-user")
        return
    fi
    [ -n "$codename" ] || return 1
    if ! grep -rqsE "^[^#]*[[:space:]]${codename}-backports([[:space:]]|\$)" /etc/apt/sources.list /etc/apt/sources.list.d/; then
        local mirror uri key
        mirror=$(debian_mirror "$codename")
        [ -n "$mirror" ] || return 1
        uri=${mirror%%|*} key=${mirror#*|}
        {
            printf 'Types: deb\nURIs: %s\nSuites: %s-backports\nComponents: main\n' "$uri" "$codename"
            [ -n "$key" ] && printf 'Signed-By: %s\n' "$key"
        } | as_root tee "/etc/apt/sources.list.d/$codename-backports.sources" >/dev/null
        done_steps+=("added $codename-backports")
    fi
    quietly as_root apt-get update -q &&
        quietly apt_install -t "$codename-backports" qemu-user &&
        done_steps+=("installed qemu-user from $codename-backports")
}

# Makes 32-bit programs run where they do not, if it can; says in one line
# what it did, or which step was missing. Sets wine_32bit (yes or no).
ensure_32bit_programs() {
    done_steps=()
    local missing="" entry major
    entry=$(i386_entry)
    major=
    [ -n "$entry" ] && major=$(qemu_major "$(sed -n 's/^interpreter //p' "$entry")")
    if wine_starts_32bit && { [ -z "$major" ] || [ "$major" -ge 8 ]; }; then
        wine_32bit=yes
        if [ -n "$major" ]; then say "32-bit programs run here through QEMU $major: nothing to set up"
        else say "32-bit programs run here: nothing to set up"; fi
        return 0
    fi
    if [ "$(id -u)" -ne 0 ] && ! sudo -n true 2>/dev/null; then
        missing="root rights, to register an emulator for them"
    elif [ ! -e "$binfmt/register" ] && ! { as_root mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null && done_steps+=("mounted binfmt_misc"); }; then
        missing="binfmt_misc, which this kernel does not offer"
    elif { major=$(qemu_major "$qemu"); [ -z "$major" ] || [ "$major" -lt 8 ]; } &&
        ! { install_qemu && major=$(qemu_major "$qemu") && [ -n "$major" ] && [ "$major" -ge 8 ]; }; then
        missing="QEMU 8 or later, which could not be installed"
    else
        # An entry with an older emulator goes; ours takes its place. With
        # flag F the kernel holds the emulator open: it works in any root.
        entry=$(i386_entry)
        if [ -n "$entry" ] && [ "$(sed -n 's/^interpreter //p' "$entry")" != "$qemu" ]; then
            echo -1 | as_root tee "$entry" >/dev/null
            entry=
        fi
        if [ -z "$entry" ]; then
            if printf ':qemu-i386:M::%s:%s:%s:F\n' "$i386_magic" "$i386_mask" "$qemu" |
                as_root tee "$binfmt/register" >/dev/null 2>&1; then
                done_steps+=("registered i386 programs")
            fi
        fi
        wine_starts_32bit || missing="a working registration of i386 programs with binfmt_misc"
    fi
    if [ -n "$missing" ]; then
        wine_32bit=no
        say "32-bit programs do not run here (missing: $missing): testing a 64-bit build of the same sources"
        return 0
    fi
    wine_32bit=yes
    local steps
    steps=$(printf '%s, ' "${done_steps[@]}")
    say "32-bit programs now run here through QEMU $major (${steps%, })"
}

# Whether this machine's Wine runs 32-bit programs. Asked once.
wine_runs_32bit() {
    [ -n "${wine_32bit:-}" ] || if wine_starts_32bit; then wine_32bit=yes; else wine_32bit=no; fi
    [ "$wine_32bit" = yes ]
}

# Everything the scripts need on this machine, installed where missing.
prepare_machine() {
    ensure_packages "${packages[@]}"
    ensure_locales
    ensure_32bit_programs
    wine_runs_32bit || ensure_packages "${fallback_packages[@]}"
}

wine_loader() {
    if wine_runs_32bit; then echo /usr/lib/wine/wine; else echo /usr/lib/wine/wine64; fi
}

# The tree of the release exe, build/parquell.exe, and so of the program
# that run.sh starts where Wine runs it here; elsewhere the 64-bit stand-in.
runnable_build() {
    if wine_runs_32bit; then echo "$build"; else echo "$build/x64"; fi
}

# The tree of the tests: built with the compiler variant GoogleTest needs,
# for 32-bit Windows where Wine runs the release exe here (the tests then
# start that exe), else for 64-bit Windows with a stand-in of their own.
test_build() {
    if wine_runs_32bit; then echo "$build/tests"; else echo "$build/x64"; fi
}

# configure_and_build DIR TOOLCHAIN [cmake options...]
# A tree made with another toolchain is configured anew: CMake keeps the
# compiler it found first.
configure_and_build() {
    local dir=$1 toolchain=$2 stamp want
    shift 2
    stamp=$dir/.parquell-toolchain
    want=$(cat "$root/cmake/$toolchain" "$root/cmake/mingw.cmake" | md5sum)
    if [ -f "$dir/CMakeCache.txt" ] && [ "$(cat "$stamp" 2>/dev/null)" != "$want" ]; then
        rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
    fi
    cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain" "$@" >/dev/null
    echo "$want" >"$stamp"
    cmake --build "$dir" -j"$(nproc)"
}

# The release exe, and the tests where the scripts need them.
build_release() {
    configure_and_build "$build" mingw-i686.cmake -DPARQUELL_WINE_TESTS=OFF
}
build_all() {
    build_release
    if wine_runs_32bit; then
        rm -rf "$build/x64"
        configure_and_build "$build/tests" mingw-i686-tests.cmake -DPARQUELL_RELEASE_EXE="$build/parquell.exe"
    else
        configure_and_build "$build/x64" mingw-x86_64.cmake -DPARQUELL_RELEASE_EXE="$build/parquell.exe"
    fi
}

# Everything the scripts start, ended by their cleanup: set the trap with
# this before anything is started. A wineserver the scripts started ends
# the Windows programs of its prefix first (Wine's own background programs
# among them, which outlive a server that is merely killed).
started_pids=()
started_prefixes=()
stop_started() {
    local pid prefix
    for prefix in "${started_prefixes[@]}"; do WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true; done
    for pid in "${started_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${started_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    started_pids=()
    started_prefixes=()
}

# The small file systems that tests/support/small_drive.sh mounts in the
# build folder, where a test was ended before it could take its own down.
# Those of other clones' runs stay.
unmount_small_drives() {
    local point
    while read -r source point _; do
        [ "$source" = parquell-small-drive ] && [ "${point#"$build"/small-drive.}" != "$point" ] || continue
        umount "$point" 2>/dev/null && rmdir "$point" 2>/dev/null
    done </proc/mounts
    rm -f "$build"/wine/*/dosdevices/q:
    # The drives of tests/support/held_drive.sh lie in the build folder.
    while read -r source point _; do
        [ "$source" = parquell-held-drive ] && [ "${point#"$build"/held-drive.}" != "$point" ] || continue
        umount -l "$point" 2>/dev/null && rm -rf "${point%/drive}" 2>/dev/null
    done </proc/mounts
    rm -f "$build"/wine/*/dosdevices/r:
}

# Xvfb on a free display, 96 dots per inch, of 1280 by 1024 pixels or the
# size given (1366x768, 2560x1440); sets DISPLAY.
start_xvfb() {
    local fifo n=
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    # Without clients it keeps what is set on its root window.
    Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -dpi 96 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
    started_pids+=($!)
    read -r -t 30 n <>"$fifo" || true
    rm -f "$fifo"
    if [ -z "$n" ]; then
        say "Xvfb did not start within 30 seconds"
        return 1
    fi
    export DISPLAY=:$n
}

# What a prefix was made for: Wine with its 32-bit half, or 64-bit only.
prefix_kind() {
    if wine_runs_32bit; then echo "32-bit and 64-bit"; else echo "64-bit only"; fi
}

# A new prefix where there was none, its windows placed by Wine. Wine's
# own words go to a log beside the prefix, shown when a step fails.
make_wine_prefix() {
    local log=$WINEPREFIX.log status=0
    mkdir -p "$WINEPREFIX" || return
    {
        "$1" wineboot -i &&
            "$1" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f &&
            "$1" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d Y /f &&
            "$wineserver" -w
    } >"$log" 2>&1 || status=$?
    [ "$status" = 0 ] && { rm -f "$log"; return 0; }
    say "what Wine said last:"
    tail -n 5 "$log" | sed 's/^/   /' >&2
    rm -f "$log"
    return "$status"
}

# Says how much room the build folder's disk has left when it is nearly
# full: a Wine prefix takes about 1.3 GB, and wineboot then fails with
# nothing but an exit code.
say_if_disk_full() {
    local free_kb
    free_kb=$(df -Pk "$build" 2>/dev/null | awk 'NR == 2 { print $4 }')
    [ -n "$free_kb" ] && [ "$free_kb" -lt 2097152 ] &&
        say "the disk of $build has only $((free_kb / 1024)) MB free; a Wine prefix needs about 1300 MB"
    return 0
}

# Makes the current prefix unless it is ready and was made for what Wine
# runs here; a prefix made under other conditions is made again. A new
# prefix is a copy of one already made where there is one: wineboot under
# an emulator is slow. Without a window manager, Wine must place windows
# itself, or every closing box waits for one.
prepare_wine_prefix() {
    local kind loader mark=.parquell-ready
    kind=$(prefix_kind)
    [ -f "$WINEPREFIX/$mark" ] && [ "$(cat "$WINEPREFIX/$mark")" = "$kind" ] && return 0
    loader=$(wine_loader)
    rm -rf "$WINEPREFIX"
    local seed
    for seed in "$build"/wine/*/; do
        seed=${seed%/}
        case ${seed##*/} in *-*dpi) seed= && continue ;; esac  # another screen setting
        [ "$seed" != "$WINEPREFIX" ] && [ -f "$seed/$mark" ] && [ "$(cat "$seed/$mark")" = "$kind" ] && break
        seed=
    done
    if [ -n "$seed" ]; then
        say "creating the Wine prefix $WINEPREFIX ($kind), from ${seed#"$build"/}"
        cp -a "$seed" "$WINEPREFIX"
        rm -f "$WINEPREFIX/$mark"
        # The drives the scripts give a prefix of their own (run.sh's E:
        # with its sample game, the tests' small and held drives) are not
        # the copy's: a copy of the run prefix would find a game there.
        rm -f "$WINEPREFIX"/dosdevices/[eqr]:
    else
        say "creating the Wine prefix $WINEPREFIX ($kind)"
        # Under a loaded emulator, wineboot now and then gives up; a prefix
        # it left half made is made again from nothing.
        local try status
        for try in 1 2 3; do
            status=0
            make_wine_prefix "$loader" || status=$?
            [ "$status" = 0 ] && break
            say "making the Wine prefix failed (exit code $status, try $try of 3)"
            say_if_disk_full
            "$wineserver" -k 2>/dev/null || true
            "$wineserver" -w 2>/dev/null || true
            rm -rf "$WINEPREFIX"
            [ "$try" = 3 ] && return "$status"
        done
    fi
    if [ "$dpi" != 96 ]; then
        "$loader" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
        "$loader" reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    fi
    "$wineserver" -w
    echo "$kind" >"$WINEPREFIX/$mark"
}

# A wineserver for the current prefix that stays up until it is ended,
# run with the given command prefix; returns once it takes clients (it
# listens on a socket in its working folder).
start_wineserver() {
    "$@" "$wineserver" -f -p &
    local pid=$! i
    started_pids+=("$pid")
    started_prefixes+=("$WINEPREFIX")
    for ((i = 0; i < 300; i++)); do
        [ -S "/proc/$pid/cwd/socket" ] && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    say "the wineserver for $WINEPREFIX did not start"
    return 1
}

# The screen settings the tests run at: 100 % to 200 %.
test_dpis=(96 120 144 168 192)

# The screens of the tests: one of 1280 by 1024 pixels at 100 % and 125 %;
# at 150 % a laptop's screen of 1366 by 768 with a taskbar 40 pixels high at
# its bottom (Wine takes the work area from the root window's
# _NET_WORKAREA, as a desktop's taskbar sets it); at 175 % and 200 % one of
# 2560 by 1440, as the monitors made for those settings have, where the
# list and the saves windows (900 by 400 pixels at 100 %) open at their
# first size. Sets DISPLAY to the first, and PARQUELL_DISPLAY_<dpi> for
# each setting.
laptop_dpi=144
large_dpis=(168 192)
start_screens_for_tests() {
    local d main
    start_xvfb
    main=$DISPLAY
    for d in "${test_dpis[@]}"; do export "PARQUELL_DISPLAY_$d=$main"; done
    start_xvfb 1366x768
    xprop -root -format _NET_WORKAREA 32c -set _NET_WORKAREA 0,0,1366,728
    export "PARQUELL_DISPLAY_$laptop_dpi=$DISPLAY"
    start_xvfb 2560x1440
    for d in "${large_dpis[@]}"; do export "PARQUELL_DISPLAY_$d=$DISPLAY"; done
    export DISPLAY=$main
}

# For each screen setting of the test run: its prefix, made if needed,
# and a wineserver of its own kept running for the whole run (a server
# left from an earlier run of the tests that was killed is ended first,
# so that the server has the rights given here). Wine's own background
# processes are started too, so that they do not hold a test runner's
# output open. The server runs with the given command prefix (the
# dropped privileges of the tests).
start_wine_for_tests() {
    local d
    for d in "${test_dpis[@]}"; do
        use_wine_prefix "$(test_prefix "$d")"
        prepare_wine_prefix
        "$wineserver" -k 2>/dev/null || true
        "$wineserver" -w
        start_wineserver "$@"
        "$@" "$(wine_loader)" cmd.exe /c exit >/dev/null 2>&1
    done
    use_wine_prefix "$(test_prefix "${PARQUELL_DPI:-96}")"
}
