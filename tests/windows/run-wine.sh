#!/usr/bin/env bash
# Runs one Windows program under Wine in a world of its own: a fresh WINEPREFIX, an Xvfb server
# on a free display, no Wine debug output. The program's standard output passes through; its
# status is the script's. Everything the script starts is stopped, and its files removed, when
# it ends.
#
#   tests/windows/run-wine.sh PROGRAM [ARGUMENTS...]
set -euo pipefail

# Seconds the program may run before it counts as hung (a box that nobody dismisses).
: "${KALTROVIN_WINE_TIMEOUT:=120}"

work="$(mktemp -d "${TMPDIR:-/tmp}/kaltrovin-wine.XXXXXX")"
xvfb_pid=""
export WINEPREFIX="$work/prefix" WINEARCH=win32 WINEDEBUG=-all
# Wine takes its ANSI code page from the locale; the C locale gives Windows-1252, the code page
# of the module's texts, so box texts keep their bytes whatever the caller's locale.
export LC_ALL=C.UTF-8
# No Mono and no Gecko: the prefix would offer to install them in a dialog that nobody answers.
export WINEDLLOVERRIDES="mscoree=;mshtml="

stop_everything() {
  if [ -d "$WINEPREFIX" ]; then
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop_everything EXIT

# Xvfb chooses a free display itself and writes its number to descriptor 3 once it is ready.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "run-wine: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(tr -d '\n' <"$work/display")"

wineboot --init >/dev/null 2>&1
wineserver -w
timeout "$KALTROVIN_WINE_TIMEOUT" wine "$@"
