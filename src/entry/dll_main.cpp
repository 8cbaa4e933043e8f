// The module's load and unload entry. Module storage is zero at load and needs no other
// preparation. At an unload the C++ runtime's one allocation that outlives everything else is
// given back: its reserve for exceptions thrown when memory runs out, which it would otherwise
// keep until the process ends, 19 kB lost at every load.
#include <windows.h>

namespace __gnu_cxx {
// libstdc++'s release of that reserve, made for memory checkers; it has no header.
void __freeres() noexcept;
}  // namespace __gnu_cxx

extern "C" BOOL WINAPI DllMain(HINSTANCE /*module*/, DWORD reason, LPVOID reserved) {
  // A process that ends gives everything back at once; only FreeLibrary needs the release.
  const bool freeLibrary = reserved == nullptr;
  if (reason == DLL_PROCESS_DETACH && freeLibrary) {
    __gnu_cxx::__freeres();
  }
  return TRUE;
}
