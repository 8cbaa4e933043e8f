#!/usr/bin/env bash
# The manual page renders without a single warning, and lists every code of `kaltrovin check`:
# usage: lint_man_page.sh PAGE CHECK_KINDS (the source that registers the codes)
set -euo pipefail
page=$1
kinds=$2
warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
if command -v mandoc >/dev/null; then
  warnings+=$(mandoc -T lint -W warning "$page" 2>&1)
fi
if [[ -n $warnings ]]; then
  echo "$warnings"
  exit 1
fi

codes=$(grep -oE '\{"[a-z-]+", Severity::' "$kinds" | grep -oE '"[a-z-]+"' | tr -d '"')
[[ -n $codes ]] || { echo "no check codes found in $kinds"; exit 1; }
rendered=$(groff -man -Tascii "$page" 2>/dev/null | col -b)
missing=0
for code in $codes; do
  grep -qE "^ +$code \((warning|note)\)" <<<"$rendered" || { echo "man page lacks $code"; missing=1; }
done
[[ $missing -eq 0 ]] || exit 1
echo "man page: no warnings, every check code"
