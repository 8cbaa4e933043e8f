# clang-tidy with the checks of .clang-tidy, over the sources of the project's own libraries and
# the command, as the dev build compiles them (tests, benchmarks and fuzz targets are left out).
set -euo pipefail
source scripts/lib/common.sh
need_build_tools
need_packages clang-tidy
build_preset dev
# The dev build's compile commands carry g++ flags that clang does not know.
python3 -c '
import json, os
for entry in json.load(open("build/dev/compile_commands.json")):
    path = os.path.relpath(entry["file"])
    if path.startswith(("src/", "cli/", "excellon/")):
        print(path)
' | sort -u | xargs -P "$(nproc)" -n 4 clang-tidy -p build/dev --quiet \
  --extra-arg=-Wno-unknown-warning-option
echo "clang-tidy: no findings"
