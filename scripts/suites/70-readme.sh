# Keeps README.md true by running what it shows: the commands of its sh blocks, the sessions of
# its console blocks (each "$ " line is run and what it prints must follow it), and its C host
# for dlopen, which the console session compiles. Also checks the example's preview is sound SVG.
set -euo pipefail
source scripts/lib/common.sh
need_build_tools
need_packages libxml2-utils

repo=$PWD
fail() {
  echo "README: $*"
  exit 1
}

# The lines of every fenced block of the given kind, each block followed by a line "```".
blocks() {
  awk -v kind="$1" '
    inside && /^```/ { inside = 0; print "```"; next }
    !inside && $0 == "```" kind { inside = 1; next }
    inside { print }' README.md
}

# The commands of the sh blocks: run here, or named with the suite that runs them.
while IFS= read -r line; do
  case "$line" in
    '```' | '') ;;
    scripts/test) ;;  # this very run
    scripts/bench* | scripts/fuzz* | "cmake --preset windows"*)
      echo "run by its own suite: $line" ;;
    "cmake --install build/release"* | "cmake --install build/windows"* | scripts/package)
      echo "run by 60-install.sh: $line" ;;
    *)
      echo "running: $line"
      bash -c "$line" >/dev/null || fail "'$line' failed"
      ;;
  esac
done < <(blocks sh)
xmllint --noout build/example/board.svg || fail "the example's preview is no well-formed SVG"

# The console sessions run in a scratch directory with a copy of the examples, the header and
# the built command and module at hand.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r examples "$scratch/examples"
ln -s "$repo/include" "$scratch/include"
ln -s "$repo/build" "$scratch/build"
blocks c | awk '/^```/ { exit } { print }' > "$scratch/host.c"
grep -q dlopen "$scratch/host.c" || fail "the first C block is not the dlopen host"

blocks console > "$scratch/expected"
while IFS= read -r line; do
  case "$line" in
    '```') echo '```' ;;
    '$ '*)
      echo "$line"
      (cd "$scratch" && PATH="$repo/build/release/cli:$PATH" bash -c "${line#\$ }" 2>&1 | tr -d '\r') || true
      ;;
  esac
done < "$scratch/expected" > "$scratch/actual"
diff -u "$scratch/expected" "$scratch/actual" || fail "a console session prints something else"

# The Windows host compiles where the Windows cross compiler is at hand.
if command -v i686-w64-mingw32-gcc >/dev/null; then
  blocks c | awk 'done { print } /^```/ { done = 1 }' | sed '/^```/d' > "$scratch/host-windows.c"
  i686-w64-mingw32-gcc -fsyntax-only -Wall -Werror -I include "$scratch/host-windows.c" ||
    fail "the LoadLibraryA host does not compile"
else
  echo "no i686-w64-mingw32-gcc: the LoadLibraryA host is not compiled"
fi
echo "README: every command and session ran as shown"
