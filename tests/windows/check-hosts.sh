#!/usr/bin/env bash
# Tests the 32-bit Windows DLL under Wine as host applications strain it: thousands of loads and
# unloads in one process, calls under the floating-point states that hosts set, a call from a
# timer inside an open error box, a second thread while a box is open, and an exception that the
# host catches. The targets must hold what the Linux module writes for the same inputs.
#
#   tests/windows/check-hosts.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR
#
# KALTROVIN_LIFETIME_CYCLES sets the number of load and unload cycles (3000 unless set).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
windows_build="$(cd "$1" && pwd)"
linux_build="$(cd "$2" && pwd)"
: "${KALTROVIN_LIFETIME_CYCLES:=3000}"

work="$(mktemp -d "${TMPDIR:-/tmp}/kaltrovin-hosts.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

mkdir -p "$work/bin"
cp "$windows_build/src/Kaltrovin.dll" "$windows_build/tests/windows/lifetime_host.exe" \
  "$windows_build/tests/windows/fp_reentry_host.exe" "$work/bin/"

# put_case NAME DRILL TOOLS KEYS: a case directory; KEYS are profile lines beside the formats,
# which print every number with all its digits. Strings take printf's %b escapes.
put_case() {
  local dir="$work/cases/$1"
  mkdir -p "$dir"
  printf '%b' "$2" >"$dir/board.drl"
  printf '%b' "$3" >"$dir/tools.txt"
  printf '[Drill]\nfmtHead=\nfmtLineIni0=\nfmtLineIni1=\nfmtLineIni2=\n' >"$dir/plova.ini"
  printf 'fmtTool=T%%d R%%.17g%%c\nfmtLine=X%%.17g Y%%.17g%%c\n%b' "$4" >>"$dir/plova.ini"
}

put_case ordinary 'T1\nX1000Y2000\nX-0.5Y3.25\nT2\nY123456789\n' 'T1 0.8\nT2 1.1\nT101 1\n' \
  'unit=0.0254\nofs=5 5\n'
put_case plain 'T1\nX1000Y2000\nX7Y-3\n' 'T1 0.8\n' 'unit=0.00254\nofs=0.1 0.2\n'
put_case unit-1e308 'T1\nX1000Y-2000\nX0.5Y0\n' 'T1 0.8\n' 'unit=1e308\n'
put_case huge-ofs 'T1\nX100000000Y-100000000\nX1Y1\n' 'T1 0.8\n' \
  'unit=1e300\nofs=1.7e308 -1.7e308\n'
put_case unit-nan 'T1\nX1000Y2000\n' 'T1 0.8\n' 'unit=nan\n'
# unit=nan reads as 0, a unit beyond the range as infinity: times 0 it gives a NaN.
put_case nan-product 'T1\nX0Y1000\n' 'T1 0.8\n' 'unit=1e999\n'
put_case ddmunit-1e308 'T1\nT2\nX1Y1\n' 'T1 3\nT2 0.5\n' 'ddmUnit=1e308\n'
put_case denormal 'T1\nX1000Y-3\nX1Y0.5\n' 'T1 0.8\n' 'unit=1e-310\nddmUnit=1e-310\n'
fp_cases=(ordinary plain unit-1e308 huge-ofs unit-nan nan-product ddmunit-1e308 denormal)
fp_states=(default x87-1332 x87-pc24 mxcsr-round-down mxcsr-ftz-daz mxcsr-1900 mxcsr-1900-x87-1332)

# What the Linux module writes for each case: the targets every Windows call must match.
python3 - "$linux_build/src/Kaltrovin.so" "$work/cases" "${fp_cases[@]}" <<'EOF' 2>/dev/null
import ctypes, os, sys
module = ctypes.CDLL(sys.argv[1])
for case in sys.argv[3:]:
    os.chdir(os.path.join(sys.argv[2], case))
    module.Kaltrovin(b"board.drl", b"linux.plv", b"tools.txt", 0,
                     os.path.abspath("plova.ini").encode())
EOF

# same CASE TARGET...: each target of the case holds what the Linux module wrote.
same() {
  local dir="$work/cases/$1" target
  for target in "${@:2}"; do
    if ! cmp -s "$dir/linux.plv" "$dir/$target"; then
      fail "$1/$target differs from the Linux module's target:"
      diff <(cat -A "$dir/linux.plv") <(cat -A "$dir/$target" 2>&1) | sed 's/^/    /' || true
    fi
  done
}

# The figures of the first and the last cycle: TLS index, handles and private bytes.
check_lifetime() {
  local figures first last
  figures="$("$here/run-wine.sh" "$work/bin/lifetime_host.exe" "$work/bin/Kaltrovin.dll" \
    "$KALTROVIN_LIFETIME_CYCLES" "$work/cases/plain/board.drl" "$work/cases/plain/cycles.plv" \
    "$work/cases/plain/tools.txt" "$work/cases/plain/plova.ini")" ||
    fail "the lifetime host failed under Wine"
  echo "$figures" | sed 's/^/  /'
  first=($(sed -n 1p <<<"$figures"))
  last=($(sed -n 2p <<<"$figures"))
  if [ ${#first[@]} -ne 8 ] || [ ${#last[@]} -ne 8 ]; then
    fail "lifetime: expected the figures of two cycles"
    return
  fi
  [ "${first[3]}" = "${last[3]}" ] || fail "lifetime: the TLS index grew"
  [ "${first[5]}" = "${last[5]}" ] || fail "lifetime: the handle count grew"
  [ $((last[7] - first[7])) -le $((1024 * 1024)) ] || fail "lifetime: private bytes grew by more than 1 MiB"
  same plain cycles.plv
}

expect() { printf '%s\n' "$@" >>"$work/expected.txt"; }

check_fp_and_reentry() {
  local state case box='Zu viele Bohrdurchmesser! (max. 100)'
  local in_box="under the host's state" kept="host's state kept"
  for state in "${fp_states[@]}"; do
    for case in "${fp_cases[@]}"; do
      [ "$case" != ordinary ] || expect "box	$state $case	$box	$in_box"
      expect "call	$state $case	$kept"
    done
  done
  expect "box	timer outer	$box	$in_box" "box	timer inner	$box	$in_box" \
    "timer	inner call returned" "timer	outer call returned"
  expect "box	threads first	$box	$in_box" "threads	second thread waits while the box is open" \
    "threads	first call returned" "threads	second thread completed"
  expect "exception	caught C0000005	$kept" "exception	second thread completed"

  if "$here/run-wine.sh" "$work/bin/fp_reentry_host.exe" "$work/bin/Kaltrovin.dll" \
    "$work/cases" "${fp_cases[@]}" >"$work/transcript.txt"; then
    diff -u "$work/expected.txt" "$work/transcript.txt" ||
      fail "the host's output (+) differs from the expected one (-), as shown above"
  else
    cat "$work/transcript.txt"
    fail "the floating-point and re-entry host failed under Wine; its output is shown above"
  fi
  for case in "${fp_cases[@]}"; do
    same "$case" "${fp_states[@]/%/.plv}"
  done
  same ordinary outer.plv inner.plv first.plv
  same plain second.plv after-exception.plv
}

echo "load, convert and unload, $KALTROVIN_LIFETIME_CYCLES times in one process:"
check_lifetime
check_fp_and_reentry

if [ "$failures" -ne 0 ]; then
  echo "$failures host check(s) failed"
  exit 1
fi
echo "Windows hosts: ${#fp_states[@]} floating-point states x ${#fp_cases[@]} inputs, re-entry from a box, a second thread, a caught exception: all passed"
