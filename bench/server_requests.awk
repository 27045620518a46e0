# The requests of the first process that starts in a Wine server's log
# (-d1), from its start until its first thread first finds no message
# waiting: the moment it waits for input. Prints nothing when that moment
# is not in the log yet.
/^[0-9a-f]+: init_(first_)?thread\( unix_pid=/ {
    thread = $1; sub(/:$/, "", thread)
    unix_pid = $0; sub(/.*unix_pid=/, "", unix_pid); sub(/[^0-9].*/, "", unix_pid)
    if (first == "") { first = thread; process = unix_pid }
    if (unix_pid == process) ours[thread] = 1
}
first == "" { next }
{ thread = $1; sub(/:$/, "", thread) }
!(thread in ours) { next }
/^[0-9a-f]+: [a-z_0-9]+\(\) = / {
    if (thread == first && $2 == "get_message()" && $4 == "PENDING") { print requests; exit }
    next
}
/^[0-9a-f]+: [a-z_0-9]+\(/ { requests++ }
