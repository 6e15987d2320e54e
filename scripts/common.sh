# Shared set-up for the project's scripts: packages, a virtual display, a Wine prefix.
# Sourced, not run. Everything started here is stopped by its process id.

MARBELO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What building Marbelo.exe and starting it under Wine needs (scripts/run):
# the Windows toolchain, the Unicode tables the core is built from, Wine, and
# for a machine without a screen a virtual one, a way to wait for the
# window (xwininfo) and to take a picture of it (ImageMagick's import).
MARBELO_RUN_PACKAGES=(cmake make python3 unicode-data
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 fonts-wine xvfb x11-utils imagemagick)
# What the tests, the benchmarks and the release need besides: the native
# and sanitizing compilers and their libraries, the formatter, GoogleTest, the download
# tools and the browser the end-to-end tests drive, the file systems and
# tools the page file is tested on, the packaging tools and the shells
# whose completions the release check loads.
MARBELO_TEST_PACKAGES=(g++ libgtest-dev googletest libidn2-dev xdotool hyperfine
  clang clang-format-14 libclang-rt-14-dev wget curl aria2 chromium libcurl4-openssl-dev openssl
  dpkg-dev man-db unzip lintian bash-completion zsh fish
  libacl1-dev libattr1-dev acl attr e2fsprogs ntfs-3g util-linux
  bindfs fusefat dosfstools gdb)
MARBELO_PACKAGES=("${MARBELO_RUN_PACKAGES[@]}" "${MARBELO_TEST_PACKAGES[@]}")

# Installs with apt-get what is missing of the packages named (by default
# MARBELO_PACKAGES, everything).
marbelo_ensure_packages() { # [package...]
  local wanted=("$@") missing=() p
  [ ${#wanted[@]} -gt 0 ] || wanted=("${MARBELO_PACKAGES[@]}")
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# The system's protections that the tests show a save keeps, as Debian sets
# them (procps's protect-links.conf), where a bare machine left them off.
marbelo_ensure_protections() {
  [ "$(id -u)" -eq 0 ] || return 0
  local setting
  for setting in fs.protected_symlinks fs.protected_hardlinks; do
    if [ "$(sysctl -n "$setting" 2>/dev/null)" = 0 ]; then
      sysctl -qw "$setting=1" && echo "set $setting=1, as Debian has it"
    fi
  done
}

# The library the command loads itself, only in a run that asks a server
# (posix/libcurl.cpp), which dpkg-shlibdeps cannot see: libcurl.so.4 of the
# version that has every call and option it uses (CURLOPT_PROTOCOLS_STR,
# 7.85.0, the newest of them).
MARBELO_LOADED_SONAME=libcurl.so.4
MARBELO_LOADED_DEPENDS="libcurl4 (>= 7.85.0)"

# The run-time dependencies of the command laid out in STAGE/debian/marbelo-page,
# as dpkg-shlibdeps finds them (it wants a debian/control beside the package),
# and the library it loads itself.
marbelo_command_depends() { # stage
  local linked
  printf 'Source: marbelo-page\n\nPackage: marbelo-page\nArchitecture: any\n' >"$1/debian/control"
  linked=$(cd "$1" && dpkg-shlibdeps -O debian/marbelo-page/usr/bin/marbelo-page | sed -n 's/^shlibs:Depends=//p')
  [ -n "$linked" ] && echo "$linked, $MARBELO_LOADED_DEPENDS"
}

marbelo_build() { # preset...
  local preset
  for preset in "$@"; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
  done
}

# Starts Xvfb on a display of its own choosing; sets DISPLAY and MARBELO_XVFB_PID.
marbelo_start_display() {
  local fifo dir
  dir=$(mktemp -d)
  fifo="$dir/display"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  MARBELO_XVFB_PID=$!
  local number
  read -r -t 20 number <"$fifo" || { echo "Xvfb did not start" >&2; rm -rf "$dir"; return 1; }
  rm -rf "$dir"
  export DISPLAY=":$number"
}

marbelo_stop_display() {
  [ -n "${MARBELO_XVFB_PID:-}" ] || return 0
  kill "$MARBELO_XVFB_PID" 2>/dev/null
  wait "$MARBELO_XVFB_PID" 2>/dev/null
  MARBELO_XVFB_PID=""
}

# Wine in the Western code page, quiet, without the Mono/Gecko installers.
marbelo_wine_env() {
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export LC_ALL=C.UTF-8 LANG=C.UTF-8
  export WINEARCH=win64
}

# Wine's own fonts (Tahoma, MS Sans Serif) into the prefix: this Wine does not
# find them where the package puts them, and falls back to the Linux fonts.
marbelo_wine_fonts() {
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" f
  [ -d /usr/share/wine/fonts ] && [ -d "$fonts" ] || return 0
  for f in /usr/share/wine/fonts/*; do
    [ -e "$fonts/$(basename "$f")" ] || cp "$f" "$fonts/"
  done
}

# Makes a fresh prefix in $1 and keeps its wineserver running until marbelo_stop_wine.
marbelo_start_wine() {
  marbelo_wine_env
  export WINEPREFIX="$1"
  mkdir -p "$WINEPREFIX"
  # A persistent server first, so every program of the run shares it.
  wineserver -p >/dev/null 2>&1 </dev/null
  MARBELO_WINESERVER_PREFIX="$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 </dev/null || { echo "wineboot failed for $WINEPREFIX" >&2; return 1; }
  marbelo_wine_fonts
  # No window manager runs on the virtual display: unmanaged windows spare
  # every hide and destroy Wine's two-second wait for one.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
}

marbelo_stop_wine() {
  [ -n "${MARBELO_WINESERVER_PREFIX:-}" ] || return 0
  WINEPREFIX="$MARBELO_WINESERVER_PREFIX" wineserver -k >/dev/null 2>&1
  WINEPREFIX="$MARBELO_WINESERVER_PREFIX" wineserver -w >/dev/null 2>&1
  MARBELO_WINESERVER_PREFIX=""
}
