#!/usr/bin/env bash
# Every C++ source and header that git tracks is as clang-format 14 writes
# it with the repository's .clang-format: fails, naming the files, on any
# that the formatter would rewrite. Usage: format.sh CLANG_FORMAT SOURCE_DIR
set -u
formatter=$1
cd "$2" || exit 1
mapfile -t files < <(git ls-files '*.cpp' '*.h')
[ "${#files[@]}" -gt 0 ] || { echo "FAIL: no sources found in $2" >&2; exit 1; }
rewritten=$("$formatter" --dry-run "${files[@]}" 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning:.*/\1/p' | sort -u)
if [ -n "$rewritten" ]; then
    echo "FAIL: clang-format would rewrite:" >&2
    printf '  %s\n' $rewritten >&2
    exit 1
fi
echo "PASS: ${#files[@]} files as the formatter writes them"
