#!/usr/bin/env bash
# Tests the 32-bit Windows DLL as a host application meets it: its export and import lists, then
# calls through the Windows test host under Wine, all in one host process. What the host must
# print and the files the calls must leave behind are written beforehand: by the Linux programs
# for the cases shared with the Linux module and for the profile files, and here for the cases of
# Windows alone.
#
#   tests/windows/check-dll.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
windows_build="$(cd "$1" && pwd)"
linux_build="$(cd "$2" && pwd)"
dll="$windows_build/src/Kaltrovin.dll"
host="$windows_build/tests/windows/host.exe"

work="$(mktemp -d "${TMPDIR:-/tmp}/kaltrovin-dll.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The names in the DLL's export table, and the DLLs it imports from.
check_export_and_imports() {
  local dump exports imports
  dump="$(i686-w64-mingw32-objdump -p "$dll")"
  exports="$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[ *[0-9]*\] //p' <<<"$dump")"
  imports="$(sed -n 's/^\s*DLL Name: //p' <<<"$dump" | tr '[:lower:]' '[:upper:]' | sort | tr '\n' ' ')"
  [ "$exports" = "Kaltrovin" ] || fail "exports: expected only Kaltrovin, found: $exports"
  [ "$imports" = "KERNEL32.DLL MSVCRT.DLL USER32.DLL " ] || fail "imports: $imports"
}

# Commands for the host, and the records it must print; fields are separated by tabs. Box texts
# are written as the host prints them: "\xHH" for each byte outside printable ASCII.
record() {
  local IFS=$'\t'
  printf '%s\n' "$*"
}
command_line() { record "$@" >>"$work/windows-calls.txt"; }
expect_record() { record "$@" >>"$work/windows-expected.txt"; }

# A case of Windows alone: a directory of its own, which is the current one for its calls.
start_case() {
  case_dir="$work/windows/$1"
  mkdir -p "$case_dir"
  command_line mark "windows $1"
  command_line dir "$case_dir"
  expect_record mark "windows $1"
}
# put NAME BYTES: a file of the case, BYTES with backslash escapes as printf's %b reads them.
put() { printf '%b' "$2" >"$case_dir/$1"; }
call() { command_line call "$@"; }
expect_box() { expect_record box "$1"; }
# expect_file NAME BYTES: what the file holds after all the calls.
expect_file() {
  printf '%b' "$2" >"$case_dir/$1.expected"
  record same "$case_dir/$1" >>"$work/windows-files.txt"
}

write_windows_cases() {
  start_case missing-drill-file
  put tools.txt 'T1 1.0\n'
  put out.plv 'left alone\n'
  call missing.drl out.plv tools.txt 0 "$case_dir/none.ini"
  expect_box "Datei 'missing.drl' f\\xFCr Bohrdaten kann nicht ge\\xF6ffnet werden!"
  expect_file out.plv 'left alone\n'

  start_case null-arguments
  call - - - 0 -
  expect_box "Datei '' f\\xFCr Bohrdaten kann nicht ge\\xF6ffnet werden!"

  # One box for every line whose tool number, given or carried over, lies outside 0 to 100.
  start_case tool-numbers-beyond-100
  put empty.drl ''
  put tools.txt 'T101 1.0\nT5 0.8\nT-1 2\n\nT100 1\nT2000 1\n'
  call empty.drl out.plv tools.txt 0 "$case_dir/none.ini"
  for _ in 1 2 3 4; do
    expect_box 'Zu viele Bohrdurchmesser! (max. 100)'
  done

  # Names that differ in case or spelling name the same file on Windows: the target is refused
  # rather than emptying an input.
  start_case target-is-an-input-spelt-otherwise
  put Board.drl 'T1\n'
  put Tools.txt 'T1 1.0\n'
  call Board.drl BOARD.DRL Tools.txt 0 "$case_dir/none.ini"
  call Board.drl '.\TOOLS.TXT' Tools.txt 0 "$case_dir/none.ini"
  expect_box "Zieldatei 'BOARD.DRL' f\\xFCr PLOVA-Bohrprogramm kann nicht ge\\xF6ffnet werden!"
  expect_box "Zieldatei '.\\\\TOOLS.TXT' f\\xFCr PLOVA-Bohrprogramm kann nicht ge\\xF6ffnet werden!"
  expect_file Board.drl 'T1\n'
  expect_file Tools.txt 'T1 1.0\n'

  # Tool radii carry over from call to call, and start at zero again once the DLL is reloaded.
  start_case reload-clears-tool-radii
  command_line reload
  put settings.ini '[Drill]\nfmtHead=\nfmtLineIni0=\nfmtLineIni1=\nfmtLineIni2=\nfmtTool=T%d R%.3f%c\nfmtLine=\n'
  put board.drl 'T1\nT2\n'
  put first.txt 'T1 2.0\n'
  put second.txt 'T2 3.0\n'
  put none.txt ''
  call board.drl first.plv first.txt 0 "$case_dir/settings.ini"
  call board.drl second.plv second.txt 0 "$case_dir/settings.ini"
  command_line reload
  call board.drl third.plv none.txt 0 "$case_dir/settings.ini"
  expect_file first.plv 'T1 R1.000\r\nT2 R0.000\r\n'
  expect_file second.plv 'T1 R1.000\r\nT2 R1.500\r\n'
  expect_file third.plv 'T1 R0.000\r\nT2 R0.000\r\n'

  start_case version-resource
  command_line version
  expect_record version 20.0.0.0 20.0.0.0 20.0 20.0 Kaltrovin Kaltrovin Kaltrovin.dll
}

# Every box carries the caption of the host's own box without one: the system's default.
check_captions() {
  local captions
  captions="$(awk -F'\t' '$1 == "box" { print $2 }' "$work/transcript.txt" | sort -u)"
  if [ -z "$captions" ] || [ "$(wc -l <<<"$captions")" -ne 1 ]; then
    fail "captions: expected the one default caption, found: ${captions:-none}"
  fi
}

check_transcript() {
  # Captions apart: the rest must be as expected, line for line.
  awk -F'\t' '$1 == "box" { print $1 "\t" $3; next } { print }' "$work/transcript.txt" \
    >"$work/actual.txt"
  if ! diff -u "$work/expected.txt" "$work/actual.txt"; then
    fail "the host's output (+) differs from the expected one (-), as shown above"
  fi
}

show_bytes() {
  od -c "$1" 2>/dev/null | sed 's/^/    /' || echo "    (no file)"
}

# Each line of the files lists: "same PATH" (PATH holds the bytes of PATH.expected) or
# "absent PATH".
check_files() {
  local expectation file
  while IFS=$'\t' read -r expectation file; do
    case "$expectation" in
      same)
        if ! cmp -s "$file.expected" "$file"; then
          fail "${file#"$work/"}: expected the first bytes below, found the second"
          show_bytes "$file.expected"
          show_bytes "$file"
        fi
        ;;
      absent)
        [ ! -e "$file" ] || fail "${file#"$work/"}: expected no such file"
        ;;
    esac
  done < <(cat "$work"/*-files.txt)
}

check_export_and_imports

mkdir -p "$work/bin"
cp "$dll" "$host" "$work/bin/"
command_line showbox "default caption"
expect_box "default caption"
write_windows_cases
"$linux_build/tests/windows/write_cases" "$work"
"$linux_build/tests/windows/profile_cases" "$work"
for part in windows e2e profile; do
  cat "$work/$part-calls.txt" >>"$work/calls.txt"
  cat "$work/$part-expected.txt" >>"$work/expected.txt"
done

if "$here/run-wine.sh" "$work/bin/host.exe" "$work/bin/Kaltrovin.dll" "$work/calls.txt" \
  >"$work/transcript.txt"; then
  check_captions
  check_transcript
  check_files
else
  cat "$work/transcript.txt"
  fail "the host failed under Wine; its output is shown above"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures Windows check(s) failed"
  exit 1
fi
echo "Windows DLL: export, imports, $(grep -c '^mark' "$work/expected.txt") cases under Wine: all passed"
