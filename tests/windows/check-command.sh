#!/usr/bin/env bash
# Tests the Windows command kaltrovin.exe under Wine, all runs in one Wine session, against the
# Linux command on the same inputs: a bare settings name means the file in the current directory,
# a drill file name keeps its bytes (ANSI code page) in the default target and the header, the
# messages go to a file in UTF-8 and to a console in UTF-16 (which Wine shows on a UTF-8
# terminal), a settings path the system cannot read is told as an unreadable one is, no -s means
# every key's default, "-" reads standard input in binary mode, prepare and check give what they
# give on Linux, and the program carries the version resource.
#
#   tests/windows/check-command.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
exe="$(cd "$1" && pwd)/cli/kaltrovin.exe"
linux_command="$(cd "$2" && pwd)/cli/kaltrovin"

work="$(mktemp -d "${TMPDIR:-/tmp}/kaltrovin-exe.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The same inputs on both sides; names as Linux sees them. Wine gives the program the name
# "Böard.drl" (UTF-8 here) as B\xF6ard.drl in the ANSI code page, the bytes the Linux run gets.
umlaut=$'B\xF6ard'
mkdir "$work/linux" "$work/windows"
for side in linux windows; do
  cp "$repo"/examples/{board.drl,board-tools.txt,plova.ini} "$work/$side/"
done
cp "$repo/examples/board.drl" "$work/linux/$umlaut.drl"
cp "$repo/examples/board.drl" "$work/windows/Böard.drl"
cp "$exe" "$work/windows/"
# A settings file that exists, by a name of more than MAX_PATH (260) characters.
long_dir=$(printf 'd%.0s' $(seq 200))
long_settings="$long_dir/$(printf 'p%.0s' $(seq 100)).ini"
mkdir "$work/windows/$long_dir"
cp "$repo/examples/plova.ini" "$work/windows/$long_settings"

(
  cd "$work/linux"
  "$linux_command" -q -t board-tools.txt -s plova.ini board.drl
  "$linux_command" -q -t board-tools.txt -s plova.ini "$umlaut.drl"
  "$linux_command" -q -t board-tools.txt -o no-settings.plv board.drl 2>/dev/null || true
  "$linux_command" prepare -q -s plova.ini --format 2.4 board.drl
  "$linux_command" -q --prepare -s plova.ini -o prepared.plv board.drl 2>/dev/null || true
  "$linux_command" check -s plova.ini board.drl >check.txt || true
)

# Each run N leaves out.N, err.N and status.N in the current directory.
runs=(
  "-q -t board-tools.txt -s plova.ini board.drl"
  "-q -t board-tools.txt -s plova.ini Böard.drl"
  "-t board-tools.txt Nöne.drl"
  "-q -t board-tools.txt -s $long_settings -o long.plv board.drl"
  "-q -t board-tools.txt -s absent.ini -o absent.plv board.drl"
  "-q -t board-tools.txt -o no-settings.plv board.drl"
  "prepare -q -s plova.ini --format 2.4 board.drl"
  "-q --prepare -s plova.ini -o prepared.plv board.drl"
  "check -s plova.ini board.drl"
  "-q -t board-tools.txt -s plova.ini -o stdin.plv - <board.drl"
  "-q -t - -s plova.ini -o table-stdin.plv board.drl <board-tools.txt"
)
# The system's default profile holds a [Drill] section, which a command without -s must not read.
script="echo [Drill]>>%windir%\\win.ini & echo fmtLineIni0=from win.ini>>%windir%\\win.ini & "
for i in "${!runs[@]}"; do
  script+="kaltrovin.exe ${runs[$i]} >out.$i 2>err.$i & echo !errorlevel!>status.$i & "
done
(cd "$work/windows" && "$here/run-wine.sh" cmd /v:on /c "${script% & }") ||
  fail "cmd under Wine failed"

status() { tr -d ' \r\n' <"$work/windows/status.$1"; }
errors() { tr -d '\r' <"$work/windows/err.$1"; }

# A bare name is the file in the current directory, not one in the Windows directory.
cmp -s "$work/linux/board.plv" "$work/windows/board.plv" ||
  fail "-s plova.ini: the program differs from the Linux command's"
# The default target keeps the name's bytes; so does the header.
if [ -f "$work/windows/Böard.plv" ]; then
  cmp -s "$work/linux/$umlaut.plv" "$work/windows/Böard.plv" ||
    fail "Böard.drl: the program differs from the Linux command's"
else
  fail "Böard.drl: no target Böard.plv; found: $(cd "$work/windows" && ls ./*.plv)"
fi
# To a file, UTF-8: the module's text and the name it quotes, then the note in English.
expected="kaltrovin: error: Datei 'Nöne.drl' für Bohrdaten kann nicht geöffnet werden!
kaltrovin: note: the drill file 'Nöne.drl' cannot be opened: No such file or directory"
[ "$(errors 2)" = "$expected" ] || fail "Nöne.drl: the message is: $(errors 2 | od -c | head -5)"
[ "$(status 2)" = 2 ] || fail "Nöne.drl: status $(status 2), expected 2"
# A path the system cannot read is told and treated as a file that cannot be read.
[ "$(status 3)" = "$(status 4)" ] || fail "long settings path: status $(status 3), unreadable: $(status 4)"
[ "$(errors 3 | sed "s|'[^']*'|NAME|")" = "$(errors 4 | sed "s|'[^']*'|NAME|")" ] ||
  fail "long settings path: '$(errors 3)', unreadable: '$(errors 4)'"
if [ -f "$work/windows/absent.plv" ]; then
  cmp -s "$work/windows/long.plv" "$work/windows/absent.plv" ||
    fail "long settings path: a program other than for an unreadable settings file"
else
  [ ! -e "$work/windows/long.plv" ] || fail "long settings path: a program was written"
fi
# Without -s every key takes its default, whatever the system's win.ini says.
cmp -s "$work/linux/no-settings.plv" "$work/windows/no-settings.plv" ||
  fail "no -s: the program differs from the Linux command's"
# prepare, the conversion through it and check write what they write on Linux; check's report
# is text, with the system's line ends.
for file in board.prepared.drl board.prepared-tools.txt prepared.plv; do
  cmp -s "$work/linux/$file" "$work/windows/$file" || fail "$file differs from the Linux command's"
done
cmp -s "$work/linux/check.txt" <(tr -d '\r' <"$work/windows/out.8") ||
  fail "check: the report differs from the Linux command's"
# A drill file and a tool table read from standard input give the program of the files (whose
# header names the drill file "-" where it is standard input).
for file in stdin.plv table-stdin.plv; do
  cmp -s <(tail -n +2 "$work/linux/board.plv") <(tail -n +2 "$work/windows/$file") ||
    fail "$file: the program differs from the one of the files"
done
cmp -s "$work/linux/board.plv" "$work/windows/table-stdin.plv" ||
  fail "-t -: the program differs from the Linux command's"

# To a console, UTF-16: a terminal (which Wine's console writes in UTF-8) shows the name and the
# module's text as they are, where bytes in the ANSI code page would show in the console's OEM
# code page ("N÷ne").
console=$(cd "$work/windows" &&
  script -qc "'$here/run-wine.sh' cmd /c 'kaltrovin.exe -t board-tools.txt Nöne.drl'" /dev/null |
  tr -d '\r' | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g')
grep -qxF "kaltrovin: error: Datei 'Nöne.drl' für Bohrdaten kann nicht geöffnet werden!" \
  <<<"$console" || fail "console: the message is: $(od -c <<<"$console" | head -8)"

for i in 0 1 6 9 10; do
  [ "$(status $i)" = 0 ] || fail "run '${runs[$i]}': status $(status $i): $(errors $i)"
done
# Without -s every format key is missing, which the conversion warns of: status 1.
[ "$(status 5)" = 1 ] || fail "no -s: status $(status 5), expected 1: $(errors 5)"

# The version resource: the fixed part (signature, structure version, file version 20.0.0.0) and
# the strings, which are UTF-16.
od -An -v -tx1 "$exe" | tr -d ' \n' | grep 'bd04effe000001000000140000000000' >/dev/null ||
  fail "kaltrovin.exe: no fixed version 20.0.0.0"
strings -el "$exe" >"$work/strings"
for pair in "FileVersion 20.0" "ProductVersion 20.0" "OriginalFilename kaltrovin.exe" \
  "ProductName Kaltrovin"; do
  grep -A1 -x "${pair% *}" "$work/strings" | tail -n 1 | grep -x "${pair#* }" >/dev/null ||
    fail "kaltrovin.exe: no version string $pair"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures Windows command check(s) failed"
  exit 1
fi
echo "Windows command: ${#runs[@]} runs under Wine as the Linux command; version resource 20.0"
