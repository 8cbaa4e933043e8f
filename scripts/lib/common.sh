# Shared by the project's scripts: installing what a fresh machine lacks, and building.

# Installs the Debian packages among the arguments that are not installed yet.
need_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  if [ -z "${KALTROVIN_APT_UPDATED:-}" ]; then
    $sudo apt-get update -qq
    export KALTROVIN_APT_UPDATED=1
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

# Generates the German locale de_DE.UTF-8 where it is missing: the format tests run under it to
# show that no output depends on the locale.
need_german_locale() {
  locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8' && return 0
  need_packages locales
  echo "generating: de_DE.UTF-8"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  if command -v locale-gen >/dev/null && [ -f /etc/locale.gen ]; then
    # Listed in /etc/locale.gen, the locale survives the next run of locale-gen.
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen ||
      echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
  else
    $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
  fi
}

# The build tools every build needs.
need_build_tools() {
  need_packages cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev
}

# Configures and builds one preset; further arguments go to the build, such as --target NAME.
build_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$(nproc)" "${@:2}"
}
