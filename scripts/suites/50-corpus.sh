# Every real drill file of ../shared/corpus converts under ASan and UBSan, with the tool and
# coordinate lines its data calls for. A clone need not have the corpus: then this suite skips.
set -euo pipefail
source scripts/lib/common.sh
need_corpus_or_skip
need_build_tools
build_preset asan --target corpus_smoke
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  build/asan/fuzz/corpus_smoke "$corpus"
