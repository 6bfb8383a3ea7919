# Sourced by cleanroot.sh and ciroot.sh: a scratch folder with a Debian root
# in it, timed phases, the root's mounts and its removal.
#
# new_root PREFIX   makes $work (/var/tmp/PREFIX.XXXXXX) with $root inside
# phase TEXT        prints TEXT and the seconds since the last phase
# release_root WHO  takes every mount under the root off and removes $work,
#                   or keeps it with VELLORA_KEEP_ROOT=1
# debian_mirror     prints the mirror this machine's apt uses for Debian's
#                   own suites (VELLORA_MIRROR overrides it)

new_root() {
    work=$(mktemp -d "/var/tmp/$1.XXXXXX") || { echo "no scratch folder under /var/tmp" >&2; exit 1; }
    root="$work/root"
    began=$(date +%s)
    mark=$began
}

phase() {
    local now
    now=$(date +%s)
    printf '== %-36s %5d s\n' "$1" $((now - mark))
    mark=$now
}

mounted_under() {
    findmnt -rn -o TARGET | awk -v r="$root" 'index($0, r "/") == 1' | sort -r
}

# Unmounts what is mounted under the root, deepest first; succeeds when
# nothing is left.
unmount_all() {
    local m
    for m in $(mounted_under); do
        umount "$m" 2>/dev/null
    done
    [ -z "$(mounted_under)" ]
}

release_root() {
    local m deadline=$((SECONDS + 10))
    until unmount_all || [ "$SECONDS" -ge "$deadline" ]; do
        sleep 0.1
    done
    for m in $(mounted_under); do
        umount -l "$m" 2>/dev/null
    done
    if [ -n "$(mounted_under)" ]; then
        echo "$1: still mounted under $root, left in place:" >&2
        mounted_under >&2
    elif [ "${VELLORA_KEEP_ROOT:-0}" = 1 ]; then
        echo "the root is kept in $root"
    else
        rm -rf --one-file-system "$work"
    fi
}

debian_mirror() {
    local mirror=${VELLORA_MIRROR:-}
    if [ -z "$mirror" ]; then
        # deb822 sources: the URIs of the stanza whose Suites hold a release itself
        mirror=$(awk 'BEGIN { RS = "" }
            /(^|\n)Suites:[^\n]*[ \t](bookworm|trixie)([ \t]|\n|$)/ && match($0, /(^|\n)URIs:[ \t]*[^ \t\n]+/) {
                s = substr($0, RSTART, RLENGTH); sub(/^\n?URIs:[ \t]*/, "", s); print s; exit
            }' /etc/apt/sources.list.d/*.sources 2>/dev/null)
    fi
    if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
        mirror=$(awk '$1 == "deb" && / (bookworm|trixie) / {
                for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' /etc/apt/sources.list)
    fi
    echo "${mirror:-http://deb.debian.org/debian}"
}
