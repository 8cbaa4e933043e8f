# The C and C++ sources are formatted with the repository's .clang-format.
set -euo pipefail
source scripts/lib/common.sh
need_packages clang-format
git ls-files '*.c' '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
echo "formatting: all sources as .clang-format has them"
