# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
source scripts/lib/common.sh
need_build_tools
need_german_locale
build_preset asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --preset asan -j "$(nproc)"
