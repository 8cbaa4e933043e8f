# Shared by the project's scripts: installing what a fresh machine lacks, and building.

# Runs a command as root, through sudo where the script is not root already.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    sudo "$@"
  fi
}

# Installs the Debian packages among the arguments that are not installed yet.
need_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep 'ok installed' >/dev/null || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  if [ -z "${KALTROVIN_APT_UPDATED:-}" ]; then
    as_root apt-get update -qq
    export KALTROVIN_APT_UPDATED=1
  fi
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

# Generates the German locale de_DE.UTF-8 where it is missing: the format tests run under it to
# show that no output depends on the locale.
need_german_locale() {
  locale -a 2>/dev/null | grep -ix 'de_DE\.utf-\?8' >/dev/null && return 0
  need_packages locales
  echo "generating: de_DE.UTF-8"
  if command -v locale-gen >/dev/null && [ -f /etc/locale.gen ]; then
    # Listed in /etc/locale.gen, the locale survives the next run of locale-gen.
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen ||
      echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
    as_root locale-gen >/dev/null
  else
    as_root localedef -i de_DE -f UTF-8 de_DE.UTF-8
  fi
}

# The build tools every build needs.
need_build_tools() {
  need_packages cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev
}

# The cross compiler for the 32-bit Windows DLL, and 32-bit Wine with a virtual display to run
# it. Wine's 32-bit half needs the i386 architecture, and package lists that know it.
need_windows_tools() {
  if ! dpkg --print-foreign-architectures | grep -x i386 >/dev/null; then
    as_root dpkg --add-architecture i386
    unset KALTROVIN_APT_UPDATED
  fi
  need_packages g++-mingw-w64-i686-win32 wine wine32:i386 xvfb
}

# Configures and builds one preset; further arguments go to the build, such as --target NAME.
build_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$(nproc)" "${@:2}"
}

# The real drill files beside the checkout, in $corpus; a clone need not have them, and then the
# calling suite skips.
need_corpus_or_skip() {
  corpus=../shared/corpus
  if [ ! -d "$corpus" ]; then
    echo "skipped: no corpus of real drill files at $corpus"
    exit 0
  fi
}
