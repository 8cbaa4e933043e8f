# What the Excellon reader makes of every real drill file of ../shared/corpus beside what the file
# means: the round holes, the slots, each tool's diameter and holes, and the extent of the round
# holes, decided once by hand from each file and its report and kept in corpus-truth.tsv beside
# this suite (its basis column says where a file states its reading, where its report does, and
# where the table rests on judgement, or is unsure). The other corpus suites compare the program
# with the reader's own holes; this one holds the reader to the files. A clone need not have the
# corpus: then this suite skips.
set -euo pipefail
source scripts/lib/common.sh
need_corpus_or_skip
need_build_tools
build_preset dev --target corpus_truth
build/dev/tools/corpus_truth scripts/suites/corpus-truth.tsv "$corpus"
