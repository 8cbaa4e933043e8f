# The 32-bit Windows DLL: cross-built with MinGW-w64, then loaded and called by a Windows host
# under Wine. The Linux build supplies the programs that write the cases.
set -euo pipefail
source scripts/lib/common.sh
need_build_tools
need_windows_tools
build_preset windows
build_preset dev --target write_cases profile_cases
tests/windows/check-dll.sh build/windows build/dev

# The Windows command kaltrovin.exe under Wine, against the Linux command.
build_preset dev --target kaltrovin
tests/windows/check-command.sh build/windows build/dev

# The hosts that strain the DLL: load and unload cycles, floating-point states, re-entry, a
# caught exception; their targets are compared with the Linux module's.
build_preset dev --target Kaltrovin
tests/windows/check-hosts.sh build/windows build/dev
