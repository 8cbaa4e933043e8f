# Unit and end-to-end tests of the Linux build.
set -euo pipefail
source scripts/lib/common.sh
need_build_tools
need_german_locale
build_preset dev
ctest --preset dev -j "$(nproc)"
