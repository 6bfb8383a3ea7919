#!/usr/bin/env bash
# The program writes nothing. It runs from a read-only copy of its folder,
# with an empty home and empty XDG folders, under strace; every screen and
# every kind of control is then used with real key presses and clicks, the
# file dialog included. The trace must show no file opened for writing,
# nothing created, removed, renamed, linked or given new permissions, no
# process started and no connection other than to the X display, apart from
# the platform's own probes allowed below; the copy and the scratch folders
# must be unchanged afterwards, and the program must end with exit code 0.
# The one process the program starts is its picture decoder, the copy's own
# vellora_decode, and what that process does is held to the same rules.
#
# Positions are those of the 1920 x 1080 screens; both editions share them
# except where noted.
set -u
. "$(dirname "$0")/xsession.sh"

program=$(readlink -f "$1")
name=$(basename "$program")
build_dir=$(dirname "$program")

# The copy: the program, its decoder beside it and its two picture folders,
# read relative to the working directory. Write permission is taken away,
# though root ignores it: the trace is the judge, not a refused write. Its
# path has its links resolved, as the program sees its own folder: the
# decoder's path in the trace is compared with it.
copy="$(readlink -f "$session_dir")/copy"
mkdir "$copy" || fail "no scratch folder"
cp "$program" "$build_dir/vellora_decode" "$copy/" &&
    cp -r "$build_dir/bin" "$build_dir/images" "$copy/" ||
    fail "cannot copy the program's folder"
chmod -R a-w "$copy"

# An empty home and empty XDG folders, so that anything the program or a
# library keeps for the user would be written there and show.
scratch="$session_dir/user"
make_user_folders "$scratch" || fail "no scratch folders"
runtime="$scratch/runtime"
# no session bus runs there: the lookup fails at once, as it would on a
# desktop without one
bus="$runtime/bus"

trace="$session_dir/trace.log"
prog_pid=""

copy_state() {
    (cd "$copy" && find . -printf '%p %y %m %s %T@\n' | sort)
}

finish() {
    # a failed run leaves the program behind strace; it goes first
    [ -n "$prog_pid" ] && kill -KILL "$prog_pid" 2>/dev/null
    chmod -R u+w "$copy" 2>/dev/null
    end_session
}
trap finish EXIT

start_x
display_no=${DISPLAY#:}
display_no=${display_no%%.*}
copy_before=$(copy_state)

# A plain X session: nothing from the caller's environment (a session
# manager, a platform theme, a live session bus) takes part. Strings are
# shown up to 512 bytes, not 32: the decoder's arguments are read whole.
cd "$copy" || fail "cannot enter the copy"
start_plain "$scratch" DBUS_SESSION_BUS_ADDRESS="unix:path=$bus" \
    strace -f -s 512 -o "$trace" -e trace=%file,%process,%network,%desc,memfd_create -- "./$name"
cd - >/dev/null || exit 1

# the first traced call is the program's own execve
traced_start() {
    prog_pid=$(awk 'NR == 1 && $2 ~ /^execve\(/ {print $1}' "$trace" 2>/dev/null)
    [ -n "$prog_pid" ]
}
wait_until "strace to start the program" traced_start || fail "strace did not start the program"

# Waits for the trace to show the regular expression.
wait_traced() {
    wait_until "the trace to show $1" grep -qE "$1" "$trace"
}

# --- start screen and its "Authors" page
start=$(wait_new_window) || fail "no window titled Vellora appeared"
activate "$start" || fail "the start window did not become active"
keys Tab Tab Tab space                      # "Authors"
wait_traced '^[0-9]+ +openat\(AT_FDCWD, "\./bin/orvik\.jpg", O_RDONLY' ||
    fail "the Authors page did not load its photos"
click 960 1017                              # "Back to menu"

# --- pulse screen
click 960 567                               # "Pulse filtering"
pulse=$(wait_new_window "$start") || fail "the pulse screen did not open"
activate "$pulse" || fail "the pulse window did not become active"
before=$(settled_hash) || fail "the screen did not settle"
click 491 179; keys Right Right             # carrier frequency slider
click 16 240                                # "Add noise" group box
click 28 413                                # "White" noise
click 28 649                                # "Noise component" check box
click 16 765                                # "Filter" group box
click 348 828                               # "Supergaussian"
click 298 179; keys ctrl+a 6 Return         # carrier frequency line edit
click 302 884; keys ctrl+a 2 Return         # filter band line edit
click 559 131; keys Down Return             # envelope combo box
case $name in
    *_ru) click 803 91 ;;                   # "Scale" spin box, after a longer label
    *) click 765 91 ;;
esac
keys Up
wait_until "the pulse screen to change" screen_changed_from "$before" ||
    fail "the controls of the pulse screen changed nothing"
click 419 33                                # "Load defaults"
pulse=$(wait_new_window "$pulse") || fail "Load defaults did not renew the pulse screen"
activate "$pulse" || fail "the pulse window did not become active"
keys space                                  # focus starts on "Back"
menu=$(wait_new_window "$pulse") || fail "Back on the pulse screen did not show the start screen"
activate "$menu" || fail "the menu window did not become active"

# --- Gaussian beam screen
keys Tab space                              # "Filtering of a Gaussian beam"
beam=$(wait_new_window "$menu") || fail "the beam screen did not open"
activate "$beam" || fail "the beam window did not become active"
before=$(settled_hash) || fail "the screen did not settle"
click 264 138                               # "Broadband" noise
click 362 166; keys Right Right             # its intensity slider
click 264 193                               # "Gaussian" noise
click 960 145                               # "Noise only"
click 960 189                               # "Color"
click 939 239                               # zoom "x2"
click 1398 142                              # "Add filter"
click 1489 232; keys Left                   # filter band slider
wait_until "the beam screen to change" screen_changed_from "$before" ||
    fail "the controls of the beam screen changed nothing"
click 419 36                                # "Load defaults"
beam=$(wait_new_window "$beam") || fail "Load defaults did not renew the beam screen"
activate "$beam" || fail "the beam window did not become active"
keys space                                  # focus starts on "Back"
menu=$(wait_new_window "$beam") || fail "Back on the beam screen did not show the start screen"
activate "$menu" || fail "the menu window did not become active"

# --- image screen: the file dialog, cancelled and then used
keys Tab Tab space                          # "Image filtering"
image=$(wait_new_window "$menu") || fail "the image screen did not open"
activate "$image" || fail "the image window did not become active"
click 198 190                               # "Open file ..."
dialog=$(wait_other_window "$image") || fail "Open file did not show a dialog"
activate "$dialog" || fail "the dialog window did not become active"
keys Escape
box=$(wait_other_window "$image" "$dialog") || fail "cancelling the dialog did not show an error"
activate "$box" || fail "the box window did not become active"
keys Return
wait_alone || fail "the error message did not close"
activate "$image" || fail "the image window did not become active"
click 198 190
dialog=$(wait_other_window "$image") || fail "Open file did not show the dialog again"
activate "$dialog" || fail "the dialog window did not become active"
xdotool type --delay 30 tarn_blur.bmp
keys Return
wait_traced "^$prog_pid +openat\(AT_FDCWD, \"$copy/images/tarn_blur\.bmp\", O_RDONLY" ||
    fail "the picture chosen in the dialog was not read"
# the screen opens anew with the chosen picture
image=$(wait_new_window "$image") || fail "no new image screen after the dialog"
wait_alone || fail "the dialog did not close"
activate "$image" || fail "the image window did not become active"
click 144 36                                # "Back"
menu=$(wait_new_window "$image") || fail "Back on the image screen did not show the start screen"
activate "$menu" || fail "the menu window did not become active"

# --- "Exit", the fifth menu button
keys Tab Tab Tab Tab space
wait_program_end
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
prog_pid=""

# What the program did, one traced call a line, each led by the task that
# made it (a thread's own number); calls that were interrupted print their
# arguments on the "<unfinished ...>" line, which is the one read. The trace
# is read twice: first for the tasks that each clone made, since a new
# task's calls may come before the line with the clone's result.
# Allowed, and nothing else:
#  - the program's own execve, the first line;
#  - threads (clone with CLONE_THREAD), of the program or of a decoder;
#  - the program starting its picture decoder as glibc's posix_spawn does:
#    a clone that shares the memory and holds the caller until the new
#    process has called execve (clone3 with CLONE_VM|CLONE_VFORK, glibc
#    2.41 adding CLONE_CLEAR_SIGHAND; clone with CLONE_VM|CLONE_VFORK where
#    clone3 is refused), the new process setting up its standard
#    descriptors and then calling execve once, of the copy's vellora_decode
#    with exactly "--" and an absolute path; a spawned process that calls
#    no such execve is a process started. A decoder is held to every rule
#    here and has none of the program's allowances below: no connection, no
#    socket;
#  - the X display connection, by its abstract or its file socket;
#  - Qt's accessibility bridge asking the session bus whether a screen
#    reader is on (connect to the bus address given above, which fails);
#  - QStandardPaths making sure the runtime folder exists (mkdir of it,
#    failing with EEXIST);
#  - Mesa's software renderer (llvmpipe, Mesa 25 of Debian 13), set up with
#    the first window, probing how it can share buffers: it opens the
#    udmabuf device (/dev/udmabuf, read-write but never created or
#    truncated: a character device, and missing here), and sizes a memfd of
#    its own with ftruncate. A memfd is anonymous memory, in no file system:
#    an ftruncate is allowed only on a descriptor that memfd_create returned
#    in the same process and that was neither closed nor reused since.
offending=$(awk -v display="/tmp/.X11-unix/X$display_no" -v bus="$bus" -v runtime="$runtime" \
    -v decoder="$copy/vellora_decode" '
    function result(line,    r) {
        # the value returned stands last, after the last " = "
        if (!match(line, / = -?[0-9]+[^=]*$/)) return -1
        r = substr(line, RSTART + 3)
        sub(/[^-0-9].*/, "", r)
        return r + 0
    }
    # The task that a clone made, from the call (its flags) and the line
    # with its result: a thread is of the process of the task that made it,
    # anything else a process of its own.
    function cloned(parent, call, end,    child) {
        child = result(end)
        if (child <= 0) return
        if (call ~ /CLONE_THREAD/) threadOf[child] = parent
        else {
            madeBy[child] = parent
            madeWith[child] = call
        }
    }
    # the process of a task: its first thread
    function owner(tid) {
        while (tid in threadOf) tid = threadOf[tid]
        return tid
    }
    # the clone of posix_spawn
    function spawning(line) {
        return line ~ /^[0-9]+ +clone3\(\{flags=CLONE_VM\|CLONE_VFORK(\|CLONE_CLEAR_SIGHAND)?, exit_signal=SIGCHLD, stack=0x[0-9a-f]+, stack_size=0x[0-9a-f]+\}, [0-9]+(\) = | <unfinished \.\.\.>$)/ ||
            line ~ /^[0-9]+ +clone\(child_stack=0x[0-9a-f]+, flags=CLONE_VM\|CLONE_VFORK\|SIGCHLD(\) = | <unfinished \.\.\.>$)/
    }
    # the execve of the decoder on one picture: the one in the copy, "--"
    # and an absolute path, not cut short
    function startsDecoder(line,    call, rest) {
        call = "execve(\"" decoder "\", [\"" decoder "\", \"--\", \"/"
        rest = line
        sub(/^[0-9]+ +/, "", rest)
        if (substr(rest, 1, length(call)) != call) return 0
        return substr(rest, length(call) + 1) ~ /^([^"\\]|\\.)*"\], 0x[0-9a-f]+ \/\* [0-9]+ vars? \*\/(\) = | <unfinished \.\.\.>$)/
    }
    # the descriptors that are memfds now, per process: its threads share
    # one table, a new process starts with none
    function newfd(line, ismemfd,    fd) {
        fd = result(line)
        if (fd < 0) return
        if (ismemfd) memfd[proc, fd] = 1
        else delete memfd[proc, fd]
    }
    NR == FNR {                            # the first reading: the clones
        if ($2 ~ /^clone3?\(/) {
            if (/<unfinished \.\.\.>$/) cloning[$1] = $0
            else cloned($1, $0, $0)
        } else if ($2 == "<..." && $3 ~ /^clone3?$/ && ($1 in cloning)) {
            cloned($1, cloning[$1], $0)
            delete cloning[$1]
        }
        next
    }
    FNR == 1 {
        program = $1
        for (child in madeBy)
            if (owner(madeBy[child]) == program && spawning(madeWith[child])) spawned[child] = 1
    }
    { proc = owner($1) }
    $2 == "<..." && $4 ~ /^resumed>/ {    # a call that another thread interrupted
        if ($3 == "memfd_create" && ($1 in pendingMemfd)) {
            newfd($0, 1)
            delete pendingMemfd[$1]
        } else if ($3 ~ /^(open|openat|openat2|creat|socket|accept|accept4|dup|dup2|dup3|fcntl|eventfd|eventfd2|epoll_create|epoll_create1|timerfd_create|signalfd|signalfd4|inotify_init|inotify_init1|pidfd_open)$/) {
            newfd($0, 0)
        }
    }
    # a mkdir of the runtime folder that another thread interrupted: its
    # result comes on the resumed line of the same thread, read there
    $2 == "<..." && $3 == "mkdir" && ($1 in pendingMkdir) {
        if ($0 !~ / = -1 EEXIST /) print pendingMkdir[$1]
        delete pendingMkdir[$1]
        next
    }
    $2 !~ /\(/ { next }                    # results of resumed calls, signals, exits
    {
        call = $2
        sub(/\(.*/, "", call)
    }
    call == "memfd_create" {
        if (/<unfinished \.\.\.>$/) pendingMemfd[$1] = 1
        else newfd($0, 1)
        next
    }
    call == "close" {
        if (match($0, /close\([0-9]+/)) delete memfd[proc, substr($0, RSTART + 6, RLENGTH - 6) + 0]
        next
    }
    call ~ /^(socket|accept|accept4|dup|dup2|dup3|fcntl|eventfd|eventfd2|epoll_create|epoll_create1|timerfd_create|signalfd|signalfd4|inotify_init|inotify_init1|pidfd_open)$/ && !/<unfinished \.\.\.>$/ {
        if (call != "fcntl" || /F_DUPFD/) newfd($0, 0)
    }
    call == "ftruncate" {
        if (!(match($0, /ftruncate\([0-9]+,/) && ((proc, substr($0, RSTART + 10, RLENGTH - 11) + 0) in memfd))) print
        next
    }
    call == "execve" || call == "execveat" {
        if (FNR == 1) next
        if (call == "execve" && ($1 in spawned) && !($1 in decoding) && startsDecoder($0)) {
            decoding[$1] = 1
            next
        }
        print
        next
    }
    call == "fork" || call == "vfork" || call == "creat" { print; next }
    call == "clone" || call == "clone3" {
        if ($0 ~ /CLONE_THREAD/ || (proc == program && spawning($0))) next
        print
        next
    }
    call == "open" || call == "openat" || call == "openat2" {
        if (!/<unfinished \.\.\.>$/) newfd($0, 0)
        if (/O_(CREAT|TRUNC|TMPFILE|APPEND)/) print
        else if (/O_(WRONLY|RDWR)/ && !(proc == program && /^[0-9]+ +openat\(AT_FDCWD, "\/dev\/udmabuf", O_RDWR(\|O_CLOEXEC)?(\)| <unfinished)/)) print
        next
    }
    call ~ /^(mkdir|mkdirat|rmdir|unlink|unlinkat|rename|renameat|renameat2|link|linkat|symlink|symlinkat|mknod|mknodat|chmod|fchmod|fchmodat|chown|fchown|lchown|fchownat|truncate|utime|utimes|utimensat|futimesat|setxattr|lsetxattr|fsetxattr|removexattr|lremovexattr|fremovexattr)$/ {
        if (call == "mkdir" && proc == program && index($0, "mkdir(\"" runtime "\", ")) {
            if (/ = -1 EEXIST /) next
            if (/<unfinished \.\.\.>$/) {
                pendingMkdir[$1] = $0
                next
            }
        }
        print
        next
    }
    call == "connect" {
        if (proc == program && (index($0, "sun_path=@\"" display "\"}") || index($0, "sun_path=\"" display "\"}") ||
            index($0, "sun_path=\"" bus "\"}"))) next
        print
        next
    }
    call == "socket" {
        if (proc != program || $0 !~ /socket\(AF_UNIX,/) print
        next
    }
    call ~ /^(bind|listen|accept|accept4)$/ { print; next }
    END {
        for (pid in pendingMkdir) print pendingMkdir[pid]
        for (child in spawned) if (!(child in decoding)) print madeWith[child]
    }
' "$trace" "$trace")
# The decoder read the default picture and ended as it does once it has
# answered, with exit code 0.
picture="$copy/images/tarn_blur.bmp"
decoder_ends=$(awk -v call="execve(\"$copy/vellora_decode\", [\"$copy/vellora_decode\", \"--\", \"$picture\"], " '
    $2 ~ /^execve\(/ && index($0, call) { decoding[$1] = 1 }
    $2 == "+++" && ($1 in decoding) {
        print
        delete decoding[$1]
    }
    END { for (pid in decoding) print pid " did not end" }
' "$trace")
problems=""
if [ -z "$decoder_ends" ]; then
    echo "the default picture was never given to the decoder" >&2
    problems="$problems no decoder of the default picture;"
elif printf '%s\n' "$decoder_ends" | grep -vqE '^[0-9]+ +\+\+\+ exited with 0 \+\+\+$'; then
    echo "the decoder of the default picture did not end with exit code 0:" >&2
    printf '%s\n' "$decoder_ends" | sed 's/^/  /' >&2
    problems="$problems the decoder of the default picture failed;"
fi
if [ -n "$offending" ]; then
    echo "the program or its decoder wrote, started a process or connected where it should not:" >&2
    printf '%s\n' "$offending" | sed 's/^/  /' >&2
    problems="$problems $(printf '%s\n' "$offending" | grep -c .) offending calls in the trace;"
fi
changed=$(diff <(echo "$copy_before") <(copy_state) | grep '^[<>]')
if [ -n "$changed" ]; then
    echo "the program's folder changed:" >&2
    printf '%s\n' "$changed" | sed 's/^/  /' >&2
    problems="$problems the program's folder changed;"
fi
left=$(find "$scratch" -mindepth 2)
if [ -n "$left" ]; then
    echo "files appeared in the empty home and XDG folders:" >&2
    printf '%s\n' "$left" | sed "s|^$scratch/|  |" >&2
    problems="$problems files appeared in the empty home;"
fi
problems=${problems# }
[ -z "$problems" ] || fail "${problems%;}"
echo "PASS: $name"
