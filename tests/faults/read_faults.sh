#!/bin/bash
# read_faults.sh STRACE WADKIT MAKE_FAULT_WADS COMMAND
# Runs one wadkit command on the small WADs clean under strace, counting the pread64 calls
# on the WADs, then once for each N of them with the Nth call failing with EIO. Each such
# run must end with the command's trouble status and a line "wadkit: FILE: ... Input/output
# error" naming the WAD that call read. Only calls on the WADs count (-P), so the loader's
# reads of shared libraries are left alone. Status 77 (skipped) when the command has no
# --jobs option yet, which these runs need to keep to one worker.
set -u
strace=$1 wadkit=$2 make=$3 name=$4
# LeakSanitizer cannot run under ptrace; the other sanitizers can.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$make" "$tmp" || exit 1
a=$tmp/a.wad
b=$tmp/b.wad

# The arguments, and the status of a command that could not do its work.
case $name in
check) args=(check "$a") trouble=2 ;;
textures) args=(textures "$a") trouble=1 ;;
export) args=(export -j 1 -d "$tmp/out" "$a") trouble=1 ;;
report) args=(report -j 1 -o "$tmp/out" "$a") trouble=1 ;;
diff) args=(diff "$a" "$b") trouble=2 ;;
*)
    echo "no such command: $name" >&2
    exit 2
    ;;
esac
if [[ $name == export || $name == report ]] && ! "$wadkit" "$name" --help | grep -q -- --jobs; then
    echo "wadkit $name has no --jobs option yet: skipped"
    exit 77
fi

traced=("$strace" -f -qq -P "$a" -P "$b" -e trace=pread64)
"${traced[@]}" -y -o "$tmp/clean.log" "$wadkit" "${args[@]}" >/dev/null 2>"$tmp/clean.err"
clean=$?
if ((clean >= trouble)) || [[ -s $tmp/clean.err ]]; then
    echo "the clean run of wadkit ${args[*]} ended with status $clean:" >&2
    cat "$tmp/clean.err" >&2
    exit 1
fi
# The file each call read, in the order of the calls.
mapfile -t files < <(grep -o 'pread64([0-9]*<[^>]*>' "$tmp/clean.log" | sed 's/.*<\(.*\)>$/\1/')
count=${#files[@]}
if ((count == 0)); then
    echo "wadkit ${args[*]} made no pread64 call on the WADs" >&2
    exit 1
fi

faults=0
for ((n = 1; n <= count; n++)); do
    rm -rf "$tmp/out"
    "${traced[@]}" -o /dev/null -e inject=pread64:error=EIO:when=$n \
        "$wadkit" "${args[@]}" >/dev/null 2>"$tmp/err"
    status=$?
    file=${files[n - 1]}
    if ((status != trouble)) || ! grep -qF "wadkit: $file: " "$tmp/err" ||
        ! grep -F "wadkit: $file: " "$tmp/err" | grep -q 'Input/output error'; then
        echo "call $n of $count (on ${file##*/}): status $status, standard error:" >&2
        sed 's/^/    /' "$tmp/err" >&2
        faults=$((faults + 1))
    fi
done
echo "wadkit $name: $count reads, each failed in turn; $faults runs without status $trouble" \
    "and a line naming the file and the reason"
((faults == 0))
