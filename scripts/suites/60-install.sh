# cmake --install into a fresh prefix gives the tree each platform expects, file for file: on
# Linux the command, its man page, the module in lib/kaltrovin, the header and the documents; on
# Windows the kit for host developers. The installed command converts; a C host built against the
# Windows kit links to the module through its import library and converts the same under Wine;
# the kit's ZIP holds the Windows tree.
set -euo pipefail
source scripts/lib/common.sh
need_build_tools
need_packages groff-base
build_preset release

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "install: $*"
  exit 1
}

# The files under a directory, one path a line, sorted.
files_under() {
  (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
}

# expect_files WHAT ACTUAL_LIST EXPECTED_PATHS...: the list must name exactly those paths.
expect_files() {
  local what=$1 actual=$2
  shift 2
  diff -u <(printf '%s\n' "$@" | LC_ALL=C sort) <(printf '%s\n' "$actual") ||
    fail "$what: the files (+) differ from the expected ones (-)"
}

documents=(share/doc/kaltrovin/README.md share/doc/kaltrovin/plova.ini
  share/doc/kaltrovin/board.drl share/doc/kaltrovin/board-tools.txt)

# Linux.
linux="$work/linux"
cmake --install build/release --prefix "$linux" >/dev/null
module=$(cd "$linux" && find . -name Kaltrovin.so | sed 's|^\./||')
case "$module" in
  lib*/kaltrovin/Kaltrovin.so) ;;
  *) fail "the module is not in lib/kaltrovin: '$module'" ;;
esac
expect_files "Linux tree" "$(files_under "$linux")" bin/kaltrovin include/kaltrovin.h \
  "$module" share/man/man1/kaltrovin.1 share/bash-completion/completions/kaltrovin "${documents[@]}"

[ "$("$linux/bin/kaltrovin" --version | head -n 1)" = "kaltrovin 20.0" ] || fail "the installed command gives no version"
mkdir "$work/linux-run"
cp examples/board.drl examples/board-tools.txt examples/plova.ini "$work/linux-run/"
(cd "$work/linux-run" && "$linux/bin/kaltrovin" -q -t board-tools.txt -s plova.ini board.drl) ||
  fail "the installed command does not convert"
grep -q "DRILL X16.430 Y34.210" "$work/linux-run/board.plv" ||
  fail "the installed command's program is wrong"

# The man page renders without a single warning.
warnings=$(groff -man -Tutf8 -ww -z "$linux/share/man/man1/kaltrovin.1" 2>&1)
[ -z "$warnings" ] || fail "man page: $warnings"
echo "Linux tree: $(files_under "$linux" | wc -l) files as expected; the command converts"

# Windows.
need_windows_tools
build_preset windows >/dev/null
windows="$work/windows"
cmake --install build/windows --prefix "$windows" >/dev/null
windows_tree=(bin/Kaltrovin.dll bin/kaltrovin.exe lib/libKaltrovin.dll.a lib/Kaltrovin.def
  include/kaltrovin.h share/man/man1/kaltrovin.1 "${documents[@]}"
  share/doc/kaltrovin/kaltrovin_dll.pas share/doc/kaltrovin/kaltrovin_dll.bas
  share/doc/kaltrovin/kaltrovin.py)
expect_files "Windows tree" "$(files_under "$windows")" "${windows_tree[@]}"

# A C host built against the kit alone: its header and its import library.
run="$work/windows-run"
mkdir "$run"
cc=$(sed -n 's/^set(CMAKE_C_COMPILER "\(.*\)")$/\1/p' build/windows/CMakeFiles/*/CMakeCCompiler.cmake)
"$cc" -Wall -Wextra -Werror -I "$windows/include" tests/windows/linked_host.c \
  -L "$windows/lib" -lKaltrovin -o "$run/linked_host.exe" || fail "the linked host does not build"
i686-w64-mingw32-objdump -p "$run/linked_host.exe" | grep 'DLL Name: Kaltrovin.dll' >/dev/null ||
  fail "the linked host does not import from Kaltrovin.dll"
cp "$windows/bin/Kaltrovin.dll" examples/board.drl examples/board-tools.txt examples/plova.ini "$run/"
settings="Z:$(tr / '\\' <<<"$run/plova.ini")"
(cd "$run" && tests_dir="$OLDPWD/tests/windows" &&
  "$tests_dir/run-wine.sh" linked_host.exe board.drl board.plv board-tools.txt "$settings") ||
  fail "the linked host failed under Wine"
cmp "$work/linux-run/board.plv" "$run/board.plv" ||
  fail "the linked host's program differs from the Linux command's"
if command -v python3 >/dev/null; then
  PYTHONPYCACHEPREFIX="$work/pycache" python3 -m py_compile "$windows/share/doc/kaltrovin/kaltrovin.py" ||
    fail "kaltrovin.py is no valid Python"
fi

# The ZIP of the kit: the same files under one top directory.
scripts/package >/dev/null
zip=build/package/kaltrovin-20.0-win32.zip
zipped=$(cmake -E tar tf "$zip" | grep -v '/$' | sed 's|^kaltrovin-20.0-win32/||' | LC_ALL=C sort)
expect_files "$zip" "$zipped" "${windows_tree[@]}"
echo "Windows kit: ${#windows_tree[@]} files as expected, in the tree and in $zip;" \
  "a host linked with the import library converts as the Linux command does"
