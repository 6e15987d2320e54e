#!/usr/bin/env bash
# marbelo-page.exe under Wine as a shell pipes it: a reader that goes away
# after one line (| head -n 1) ends the run at once, quietly, with 141.
#     exe_in_a_shell.sh PATH-TO-marbelo-page.exe
set -u
runner="$(dirname "$0")/../../scripts/wine-run"
exe=$1
failures=0
check() { # what expected actual
  if [ "$2" != "$3" ]; then echo "FAIL: $1: expected '$2', got '$3'"; failures=$((failures + 1)); fi
}

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
first=$("$runner" "$exe" --list --folder http://h/p/ --ext .jpg 2147483647 2>"$errors" | head -n 1; echo "status ${PIPESTATUS[0]}")
check "the first line and the exit status" $'http://h/p/0.jpg\nstatus 141' "$first"
check "nothing said" "" "$(cat "$errors")"

[ "$failures" -eq 0 ] && echo "OK" || exit 1
