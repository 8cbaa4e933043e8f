# `kaltrovin prepare` on every real drill file of ../shared/corpus, under ASan and UBSan: the
# command prepares each file and the conversion converts the result, with no crash and a summary
# for every file; then each file is prepared for five profiles and converted with the module's
# run, and every program written must drill the reader's holes to 0.001 mm; last, all the files
# at once make one board on a rack in a panel, whose program must drill every hole prepared. A
# clone need not have the corpus: then this suite skips.
set -euo pipefail
source scripts/lib/common.sh
need_corpus_or_skip
need_build_tools
build_preset asan --target kaltrovin prepare_corpus
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
command=build/asan/cli/kaltrovin
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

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
  "$command" -q -t "$scratch/p.txt" -o /dev/null "$scratch/p.drl" 2>"$scratch/convert" ||
    convert=$?
  if [ "$convert" -ne 0 ]; then
    echo "FAIL $file: the conversion of the prepared file ended with status $convert"
    cat "$scratch/convert"
    failed=1
  fi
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
# The conversion's summary begins "TARGET: N holes with M tools".
drilled=$("$command" -t "$scratch/board.txt" -o /dev/null "$scratch/board.drl" 2>&1 |
  sed -n '1s/^.*: \([0-9]*\) holes\{0,1\} with .*$/\1/p')
if [ "$status" -gt 1 ] || [ "$holes" -eq 0 ] || [ "$drilled" != "$holes" ]; then
  echo "FAIL the whole corpus as one board: prepare status $status, $holes holes, $drilled drilled"
  tail -n 5 "$scratch/err"
  failed=1
else
  echo "the whole corpus as one board: ${#drills[@]} files, $holes holes in a panel of 4 boards"
fi

build/asan/tools/prepare_corpus "$corpus" 2>/dev/null || failed=1
exit "$failed"
