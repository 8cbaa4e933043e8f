# `kaltrovin prepare` on every real drill file of ../shared/corpus, under ASan and UBSan: the
# command prepares each file and the conversion converts the result, with no crash and a summary
# for every file; the prepared file, checked with the profile it was prepared for, draws no
# warning but those prepare gave (a tool without diameter, no hole), converts with status 0
# (1 where prepare told of those), and under another profile converts nothing, with status 2.
# Then each file is prepared for five profiles and converted with the module's run: every
# program written must drill the reader's holes to 0.001 mm, the marks of the prepared file must
# change no byte of it, and the reader must read the prepared file back to its holes. Last, all
# the files at once make one board on a rack in a panel, whose program must drill every hole
# prepared. A clone need not have the corpus: then this suite skips.
set -euo pipefail
source scripts/lib/common.sh
need_corpus_or_skip
need_build_tools
build_preset asan --target kaltrovin prepare_corpus
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
command=build/asan/cli/kaltrovin
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

formats='fmtLineIni0=
fmtLineIni1=
fmtLineIni2=
fmtTool=T%d R%.3f%c
fmtLine=X%.3f Y%.3f%c'
printf '[Drill]\nunit=0.001\ndrillCoordFix=0\n%s\n' "$formats" >"$scratch/same.ini"
printf '[Drill]\nunit=0.0254\ndrillCoordFix=0\n%s\n' "$formats" >"$scratch/other.ini"
printf '[Drill]\nunit=1\nddmUnit=1\n%s\n' "$formats" >"$scratch/inch.ini"

# Whether check, on the prepared files NAME.drl and NAME.txt with the profile PROFILE.ini they
# were written for, warns of nothing but what prepare told of too (a tool without diameter, no
# hole).   checked_clean FILE PROFILE NAME
checked_clean() {
  "$command" check -s "$scratch/$2.ini" -t "$scratch/$3.txt" "$scratch/$3.drl" >"$scratch/check" \
    2>&1 || true
  if grep ': warning: ' "$scratch/check" |
    grep -vE '\[(tool-not-in-table|no-holes|table-empty)\]$' | grep -q .; then
    echo "FAIL $1: check of the file prepared with $2.ini warns with that profile"
    cat "$scratch/check"
    return 1
  fi
}

# The round trip of the command: prepare for one profile, check and convert with it, and
# convert with another. Prints what failed; returns 1 then.
round_trip() {
  local file=$1 ok=0 status=0 expected=0
  "$command" prepare -q -s "$scratch/same.ini" -o "$scratch/r.drl" --tools-out "$scratch/r.txt" \
    "$corpus/$file" 2>"$scratch/rerr" || status=$?
  [ "$status" -le 1 ] || { echo "FAIL $file: prepare for the round trip: status $status"; return 1; }
  # What prepare told of, the check and the conversion tell again: a tool without diameter, no hole.
  if grep -qE 'gives no diameter|gives no hole' "$scratch/rerr"; then expected=1; fi
  checked_clean "$file" same r || ok=1
  # For a machine in inches, the same.
  "$command" prepare -q --machine-units inch -s "$scratch/inch.ini" -o "$scratch/i.drl" \
    --tools-out "$scratch/i.txt" "$corpus/$file" 2>/dev/null || true
  checked_clean "$file" inch i || ok=1
  status=0
  "$command" -q -s "$scratch/same.ini" -t "$scratch/r.txt" -o "$scratch/same.plv" \
    "$scratch/r.drl" 2>"$scratch/same" || status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "FAIL $file: the prepared file converts with status $status, not $expected"
    cat "$scratch/same"
    ok=1
  fi
  status=0
  rm -f "$scratch/other.plv"
  "$command" -q -s "$scratch/other.ini" -t "$scratch/r.txt" -o "$scratch/other.plv" \
    "$scratch/r.drl" 2>"$scratch/other" || status=$?
  if [ "$status" -ne 2 ] || ! grep -q 'prepared for unit=0.001 drillCoordFix=0' "$scratch/other" ||
    [ -e "$scratch/other.plv" ]; then
    echo "FAIL $file: under another profile the prepared file converts with status $status"
    cat "$scratch/other"
    ok=1
  fi
  return "$ok"
}

failed=0
while IFS=$'\t' read -r file _ _ _ _ kind _; do
  [ "$kind" = drill ] || continue
  status=0
  "$command" prepare -o "$scratch/p.drl" --tools-out "$scratch/p.txt" "$corpus/$file" \
    2>"$scratch/err" || status=$?
  summary=$(head -n 1 "$scratch/err")
  warnings=$(grep -c '^kaltrovin: warning: ' "$scratch/err" || true)
  if [ "$status" -gt 1 ] || ! grep -q '^  read: ' "$scratch/err"; then
    echo "FAIL $file: prepare status $status"
    cat "$scratch/err"
    failed=1
    continue
  fi
  convert=0
  # Without -s every format is missing, which the conversion warns of: status 1 at most.
  "$command" -q -t "$scratch/p.txt" -o /dev/null "$scratch/p.drl" 2>"$scratch/convert" ||
    convert=$?
  if [ "$convert" -gt 1 ]; then
    echo "FAIL $file: the conversion of the prepared file ended with status $convert"
    cat "$scratch/convert"
    failed=1
  fi
  round_trip "$file" || failed=1
  echo "$file: status $status, ${summary#*: }, $warnings warnings"
done < <(tail -n +2 "$corpus/MANIFEST.tsv")

# Every drill file at once as one board, on a rack of 0.1 to 6.5 mm drills, in a panel of 2 by 2:
# files of every units and format merged, many tools left out, and the program must drill every
# hole that prepare wrote.
drills=()
while IFS=$'\t' read -r file _ _ _ _ kind _; do
  [ "$kind" = drill ] && drills+=("$corpus/$file")
done < <(tail -n +2 "$corpus/MANIFEST.tsv")
seq 0.1 0.1 6.5 > "$scratch/rack.txt"
status=0
"$command" prepare -q --rack "$scratch/rack.txt" --undersize 0.05 --oversize 0.1 \
  --rack-missing leave --panel 2x2 --optimise -o "$scratch/board.drl" \
  --tools-out "$scratch/board.txt" "${drills[@]}" 2>"$scratch/err" || status=$?
holes=$(grep -c '^X' "$scratch/board.drl" || true)
# The conversion's summary begins "TARGET: N holes with M tools"; without -s every format is
# missing, which it warns of with status 1.
summary=$("$command" -t "$scratch/board.txt" -o /dev/null "$scratch/board.drl" 2>&1 || true)
drilled=$(sed -n 's/^.*: \([0-9]*\) holes\{0,1\} with .*$/\1/p' <<<"$summary" | head -n 1)
if [ "$status" -gt 1 ] || [ "$holes" -eq 0 ] || [ "$drilled" != "$holes" ]; then
  echo "FAIL the whole corpus as one board: prepare status $status, $holes holes, $drilled drilled"
  tail -n 5 "$scratch/err"
  failed=1
else
  echo "the whole corpus as one board: ${#drills[@]} files, $holes holes in a panel of 4 boards"
fi

build/asan/tools/prepare_corpus "$corpus" 2>/dev/null || failed=1
exit "$failed"
