# Shared by bench/run.sh and bench/count.sh; source it after scripts/lib.sh.

# Builds the release exe and the benchmark programs, and sets bench_build
# (their tree), exe (the program they start), loader (Wine's, for them)
# and timed (which build that is).
build_bench() {
    bench_build=$build/bench
    # What is timed: the release exe, where this machine runs 32-bit
    # programs natively. Where it runs them only under an emulator, the
    # figures would be the emulator's (its cost of a system call differs
    # from its cost of a computation far more than a processor's does), so
    # a 64-bit build of the same sources is timed, natively;
    # PARQUELL_BENCH_EMULATED=1 times the release exe under the emulator
    # all the same.
    if wine_runs_32bit && { [ -z "$(i386_entry)" ] || [ "${PARQUELL_BENCH_EMULATED:-}" = 1 ]; }; then
        say "building the release exe and the benchmark programs in $bench_build"
        quietly build_release
        quietly configure_and_build "$bench_build" mingw-i686.cmake -DPARQUELL_BENCH=ON -DPARQUELL_WINE_TESTS=OFF \
            -DPARQUELL_RELEASE_EXE="$build/parquell.exe"
        exe=$build/parquell.exe
        loader=/usr/lib/wine/wine
        if [ -n "$(i386_entry)" ]; then
            timed="the i686 release exe under emulation (figures are the emulator's)"
        else
            timed="the i686 release exe, native"
        fi
    else
        ensure_packages "${fallback_packages[@]}"
        say "building the release exe and a 64-bit build with the benchmark programs in $bench_build"
        quietly build_release
        quietly configure_and_build "$bench_build" mingw-x86_64.cmake -DPARQUELL_BENCH=ON -DPARQUELL_WINE_TESTS=OFF
        exe=$bench_build/parquell.exe
        loader=/usr/lib/wine/wine64
        timed="a 64-bit build of the same sources, native"
    fi
}
