# Unit and end-to-end tests of the Linux build.
set -euo pipefail
source scripts/lib/common.sh
need_build_tools
need_german_locale
need_packages groff-base mandoc  # the manual page's lint
build_preset dev
ctest --preset dev -j "$(nproc)"
