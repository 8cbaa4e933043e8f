# `kaltrovin prepare` on every real drill file of ../shared/corpus, under ASan and UBSan: the
# command prepares each file and the conversion converts the result, with no crash and a summary
# for every file; then each file is prepared for five profiles and converted with the module's
# run, and every program written must drill the reader's holes to 0.001 mm. A clone need not have
# the corpus: then this suite skips.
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

build/asan/tools/prepare_corpus "$corpus" 2>/dev/null || failed=1
exit "$failed"
