# Every fuzz target for 20 seconds, as a smoke test: fails on any finding.
set -euo pipefail
scripts/fuzz 20
