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

# The build tools every build needs.
need_build_tools() {
  need_packages cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev
}

# Configures and builds one preset; further arguments go to the build, such as --target NAME.
build_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$(nproc)" "${@:2}"
}
