#!/bin/bash
# synopsis_check.sh WADKIT PAGE: every subcommand that wadkit --help lists stands in the
# rendered synopsis of PAGE as "wadkit SUBCOMMAND", so no line of it runs into another.
set -u
command -v mandoc >/dev/null || { echo "mandoc is absent"; exit 77; }
synopsis=$(mandoc -Tascii "$2" | col -b | sed -n '/^SYNOPSIS/,/^DESCRIPTION/p')
missing=0
for sub in $("$1" --help | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && NF { print $1 }'); do
    if ! grep -q "^ *wadkit $sub\b" <<<"$synopsis"; then
        echo "the synopsis has no line for wadkit $sub"
        missing=1
    fi
done
exit $missing
