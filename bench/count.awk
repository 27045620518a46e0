# Sums up what "bench_commands count" did, from two logs read one after the
# other: its Wine server's log (-d1), then strace -f -y of the program.
# Counts what each case's side did between its two marks.
function key_of(line) {
    sub(/.*mark-(begin|end)-/, "", line)
    sub(/[" ].*/, "", line)
    return line
}
function returned(line) {
    sub(/.*\) += /, "", line)
    sub(/ .*/, "", line)
    return line + 0
}
# The cases and sides in the order they came.
function seen(key) {
    if (!(key in known)) { known[key]; order[++cases] = key }
}
BEGIN { split("requests opens renames calls scans reads bytes_read writes bytes_written flushes", keys, " ") }
FNR == 1 { in_server_log = FILENAME == ARGV[1]; current = "" }

# The server's log: a line a request, "<thread>: <name>( <arguments> )",
# and one a reply, "<thread>: <name>() = <status> ...". Only the requests
# of the thread that marked the case count.
in_server_log && /^[0-9a-f]+: open_event\(/ && /mark-begin-/ { current = key_of($0); thread = $1; next }
in_server_log && /^[0-9a-f]+: open_event\(/ && /mark-end-/ { current = ""; next }
in_server_log && (current == "" || $1 != thread || /^[0-9a-f]+: [a-z_0-9]+\(\) = /) { next }
in_server_log && /^[0-9a-f]+: [a-z_0-9]+\(/ {
    seen(current); n[current, "requests"]++
    if ($2 ~ /^create_file\(/) n[current, "opens"]++
    if ($2 ~ /^set_fd_name_info\(/) n[current, "renames"]++
}
in_server_log { next }

# The program's system calls, "<thread> <call>(<arguments>) = <result>".
# The marks are looks at files of their own names, which are there.
/mark-begin-/ && $2 ~ /^statx\(/ && / = 0$/ { current = key_of($0) }
/mark-end-/ && $2 ~ /^statx\(/ && / = 0$/ { current = "" }
/mark-(begin|end)-/ { next }
current == "" || /resumed>/ { next }
{
    seen(current); n[current, "calls"]++
    call = $2; sub(/\(.*/, "", call)
    # A file of the disk, not a pipe, a socket or a device.
    on_file = $2 ~ /^[a-z0-9_]+\([0-9]+<\// && $2 !~ /^[a-z0-9_]+\([0-9]+<\/dev\//
}
# A look for a name in a folder's entries: what a name that is not there,
# or not in the case given, costs.
call == "getdents64" { n[current, "scans"]++ }
on_file && (call == "read" || call == "pread64") { n[current, "reads"]++; n[current, "bytes_read"] += returned($0) }
on_file && (call == "write" || call == "pwrite64") { n[current, "writes"]++; n[current, "bytes_written"] += returned($0) }
call == "fsync" || call == "fdatasync" { n[current, "flushes"]++ }
# One table: a row a case and side, the program's above its baseline's.
END {
    printf "%-14s %-9s", "Case", "Side"
    for (k = 1; k in keys; k++) printf " %" (length(keys[k]) < 8 ? 8 : length(keys[k])) "s", keys[k]
    printf "\n"
    for (i = 1; i <= cases; i++) {
        c = order[i]
        side = c; sub(/.*-/, "", side)
        name = c; sub(/-[a-z]+$/, "", name)
        printf "%-14s %-9s", side == "program" ? name : "", side
        for (k = 1; k in keys; k++) printf " %" (length(keys[k]) < 8 ? 8 : length(keys[k])) "d", n[c, keys[k]]
        printf "\n"
    }
}
