#!/usr/bin/env bash
# marbelo-page as `cmake --install` lays it out under a scratch prefix: the
# program, its man page read by man, and each shell's completion loaded in
# that shell and completing.
#     installed.sh BUILD-DIR SOURCE-DIR
set -u
build=$1 source=$2
prefix=$(mktemp -d /tmp/marbelo-installed.XXXXXX)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
failures=0
for file in bin/marbelo-page share/man/man1/marbelo-page.1 share/bash-completion/completions/marbelo-page \
            share/zsh/vendor-completions/_marbelo-page share/fish/vendor_completions.d/marbelo-page.fish; do
  [ -f "$prefix/$file" ] || { echo "FAIL: $file is not installed"; failures=$((failures + 1)); }
done
"$prefix/bin/marbelo-page" --version >/dev/null || { echo "FAIL: the installed program does not run"; failures=$((failures + 1)); }
python3 "$source/packaging/check_manual.py" "$prefix/share/man/man1/marbelo-page.1" "$prefix/bin/marbelo-page" ||
  failures=$((failures + 1))
python3 "$source/packaging/check_completions.py" "$prefix" || failures=$((failures + 1))
[ "$failures" -eq 0 ] && echo "OK" || exit 1
