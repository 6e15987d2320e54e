#!/usr/bin/env bash
# Runs COMMAND with one Wine prefix for every Windows program it starts
# through scripts/wine-run: scripts/test's session where there is one, else
# one of its own, stopped at the end. A fresh prefix for each run of a
# program would cost seconds each.
#     wine_session.sh COMMAND...
set -u
source "$(dirname "$0")/../../scripts/common.sh"
[ -n "${MARBELO_WINE_SESSION:-}" ] && exec "$@"
prefix=$(mktemp -d /tmp/marbelo-wine-session.XXXXXX)
trap 'marbelo_stop_wine; rm -rf "$prefix"' EXIT
marbelo_start_wine "$prefix" || exit 1
export MARBELO_WINE_SESSION=1
"$@"
