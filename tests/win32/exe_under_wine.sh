#!/usr/bin/env bash
# marbelo-page.exe saving pages on a Linux file system under Wine, seen
# from the Linux side: the Unix permissions a replaced page keeps, and
# every hard end of a run (signals, SIGKILL, a file-size limit, the folder
# moved by a Linux program) leaving the old page and no temporary file.
# Each run is stopped at a known point: once its hidden temporary file is
# there, the Wine process is stopped (SIGSTOP), sent the ending, and let go.
#     exe_under_wine.sh PATH-TO-marbelo-page.exe
set -u
source "$(dirname "$0")/../../scripts/common.sh"
marbelo_wine_env
exe=$(realpath "$1")
scratch=$(mktemp -d /tmp/marbelo-exe-under-wine.XXXXXX)
own_session=""
cleanup() {
  [ -n "$own_session" ] && marbelo_stop_wine
  rm -rf "$scratch"
}
trap cleanup EXIT
if [ -z "${MARBELO_WINE_SESSION:-}" ]; then
  own_session=1
  marbelo_start_wine "$scratch/prefix" || exit 1
fi

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
old_page=$'the old page\r\n'

# Names in FOLDER, one a line, sorted.
names() { ls -A "$1" | LC_ALL=C sort; }
temporary_in() { ls -A "$1" | grep -E '^\.marbelo-[0-9a-f]{8}\.tmp$'; }

# Looks at CONDITION (a command) until it holds or SECONDS pass; 0 when it held.
poll() { # seconds condition...
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.05
  done
}
only_the_page() { [ "$(names "$1")" = "page.htm" ]; }
has_temporary() { [ -n "$(temporary_in "$1")" ]; }
# The run's temporary file is there, or the run has ended without one.
temporary_or_end() { has_temporary "$1" || ! kill -0 "$pid" 2>/dev/null; }

# A page of 2^31 links written into FOLDER/page.htm, in the background: $pid.
start_long_save() { # folder [ulimit -f blocks]
  local folder=$1 limit=${2:-unlimited}
  (cd "$folder" && ulimit -f "$limit" && exec wine "$exe" -q -o page.htm --folder http://h/p/ --ext .jpg 2147483647) \
    >"$folder.out" 2>"$folder.err" &
  pid=$!
}

old_page_in() { # folder
  mkdir -p "$1"
  printf '%s' "$old_page" >"$1/page.htm"
}

# The old page whole and nothing beside it, once Wine's server has let go of the run's files.
check_left() { # what folder
  poll 20 only_the_page "$2" || fail "$1: the folder holds $(names "$2" | tr '\n' ' ')"
  printf '%s' "$old_page" | cmp -s - "$2/page.htm" || fail "$1: the old page is not whole"
}

# --- Every hard end ---------------------------------------------------------
# Signal, and the exit status a shell shows for it (empty: Wine's own, not checked).
for ending in TERM:143 HUP:129 INT:130 QUIT: KILL:137; do
  signal=${ending%%:*} expected=${ending#*:}
  folder="$scratch/$signal"
  old_page_in "$folder"
  start_long_save "$folder"
  if ! poll 60 temporary_or_end "$folder" || ! has_temporary "$folder"; then
    fail "SIG$signal: no temporary file appeared: $(cat "$folder.err")"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid"
    continue
  fi
  kill -STOP "$pid"
  kill -"$signal" "$pid"
  kill -CONT "$pid"
  wait "$pid"
  status=$?
  [ -z "$expected" ] || [ "$status" = "$expected" ] || fail "SIG$signal: exit status $status, expected $expected"
  check_left "SIG$signal (status $status)" "$folder"
done

# A file-size limit: the run stops where the system refuses the temporary file more bytes.
folder="$scratch/size-limit"
old_page_in "$folder"
start_long_save "$folder" 256
wait "$pid"
status=$?
[ "$status" != 0 ] || fail "a file-size limit: exit status 0"
check_left "a file-size limit (status $status)" "$folder"

# A folder a Linux program moves mid-write: no share mode of Wine's holds it
# there, and Wine's server removes a file pending deletion by the path it
# had, which is gone. The temporary file is left in the moved folder, and
# the next save into it takes it away.
folder="$scratch/moved"
old_page_in "$folder"
start_long_save "$folder"
if poll 60 temporary_or_end "$folder" && has_temporary "$folder"; then
  kill -STOP "$pid"
  mv "$folder" "$folder-elsewhere"
  kill -KILL "$pid"
  wait "$pid"
  poll 20 test -z "$(temporary_in "$folder-elsewhere")" &&
    echo "note: Wine took the temporary file away from a moved folder"
  (cd "$folder-elsewhere" && wine "$exe" -q -o page.htm --folder http://h/p/ --ext .jpg 3) >/dev/null 2>&1 ||
    fail "a moved folder: the next save failed"
  only_the_page "$folder-elsewhere" ||
    fail "a moved folder: the next save left $(names "$folder-elsewhere" | tr '\n' ' ')"
else
  fail "a moved folder: no temporary file appeared"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid"
fi

# --- The Unix permissions a replaced page keeps --------------------------------
# Wine shows a program the page's access list made from the owner's and
# everyone's permission bits, and sets both the owner's and the group's
# bits from a list's entry for the user: what it lets a program keep is the
# owner's read and write and everyone else's bits, and those are checked.
for mode in 600 640 644 664 604; do
  folder="$scratch/mode-$mode"
  old_page_in "$folder"
  chmod "$mode" "$folder/page.htm"
  (cd "$folder" && wine "$exe" -q -o page.htm --folder http://h/p/ --ext .jpg 3) >"$folder.out" 2>&1 ||
    fail "mode $mode: the save failed: $(cat "$folder.out")"
  now=$(stat -c %a "$folder/page.htm")
  echo "mode $mode: now $now"
  (((8#$now & 8#607) == (8#$mode & 8#607))) ||
    fail "mode $mode: the owner's read and write or everyone's bits are not kept: $now"
  only_the_page "$folder" || fail "mode $mode: the folder holds $(names "$folder" | tr '\n' ' ')"
done

[ "$failures" -eq 0 ] && echo "OK" || exit 1
