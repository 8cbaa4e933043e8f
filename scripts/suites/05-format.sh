# The C and C++ sources are formatted with the repository's .clang-format, the CMake files with
# its .cmake-format.yaml.
set -euo pipefail
source scripts/lib/common.sh
need_packages clang-format cmake-format
git ls-files '*.c' '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
echo "formatting: all sources as .clang-format has them"
git ls-files '*CMakeLists.txt' '*.cmake' | xargs cmake-format --check
echo "formatting: all CMake files as .cmake-format.yaml has them"
