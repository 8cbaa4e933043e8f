# cmake --install into a fresh prefix puts the command, its man page, the module and the header
# in their places, and the installed command works.
set -euo pipefail
source scripts/lib/common.sh
need_build_tools
need_packages groff-base
build_preset release

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install build/release --prefix "$prefix" >/dev/null

fail() {
  echo "install: $*"
  exit 1
}
for file in bin/kaltrovin include/kaltrovin.h share/man/man1/kaltrovin.1; do
  [ -f "$prefix/$file" ] || fail "no $file"
done
module=$(cd "$prefix" && find . -path '*/kaltrovin/Kaltrovin.so')
case "$module" in
  ./lib*/kaltrovin/Kaltrovin.so) ;;
  *) fail "the module is not in lib/kaltrovin: '$module'" ;;
esac

[ "$("$prefix/bin/kaltrovin" --version)" = "20.0" ] || fail "the installed command gives no version"
work=$(mktemp -d -p "$prefix")
"$prefix/bin/kaltrovin" -q -t examples/board-tools.txt -s examples/plova.ini \
  -o "$work/board.plv" examples/board.drl || fail "the installed command does not convert"
grep -q "DRILL X16.430 Y34.210" "$work/board.plv" || fail "the installed command's program is wrong"

# The man page renders without a single warning.
warnings=$(groff -man -Tutf8 -ww -z "$prefix/share/man/man1/kaltrovin.1" 2>&1)
[ -z "$warnings" ] || fail "man page: $warnings"
echo "installed: bin/kaltrovin, ${module#./}, include/kaltrovin.h, share/man/man1/kaltrovin.1"
