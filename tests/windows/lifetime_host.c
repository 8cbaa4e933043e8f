/* A 32-bit Windows host that uses Kaltrovin.dll as hosts do that load the module for every job:
 * LoadLibraryA, one conversion, FreeLibrary, many times in one process. After each cycle it
 * measures what a leak per load would make grow: the TLS index that TlsAlloc hands out next,
 * the process's open handles and its private bytes. Both are counted by the host itself, the
 * same way on Windows and under Wine, whose GetProcessHandleCount and PrivateUsage report 0.
 *
 * Usage: lifetime_host MODULE CYCLES DRILL TARGET TOOLS SETTINGS
 *
 * Output: one line for the first cycle and one for the last, each
 *   cycle N	tls INDEX	handles COUNT	private BYTES
 * A module that does not load or unload, or a missing export, ends the host with status 1. */
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include "kaltrovin.h"

static void Fail(const char* what, const char* detail) {
  fprintf(stderr, "lifetime_host: %s: %s\n", what, detail);
  exit(1);
}

static void ConvertOnce(const char* modulePath, char** paths) {
  HMODULE module = LoadLibraryA(modulePath);
  if (!module) {
    Fail("cannot load", modulePath);
  }
  KaltrovinFunction kaltrovin = (KaltrovinFunction)(void*)GetProcAddress(module, "Kaltrovin");
  if (!kaltrovin) {
    Fail("no export Kaltrovin in", modulePath);
  }
  kaltrovin(paths[0], paths[1], paths[2], 0, paths[3]);
  if (!FreeLibrary(module) || GetModuleHandleA(modulePath)) {
    Fail("cannot unload", modulePath);
  }
}

/* The index TlsAlloc gives now; the slot is freed again at once. */
static DWORD NextTlsIndex(void) {
  DWORD index = TlsAlloc();
  if (index == TLS_OUT_OF_INDEXES) {
    Fail("TlsAlloc", "out of indexes");
  }
  TlsFree(index);
  return index;
}

/* Handle values are multiples of 4; GetHandleInformation tells which ones are open. */
static unsigned long OpenHandles(void) {
  enum { kHighestHandle = 0x40000 };
  unsigned long count = 0;
  for (ULONG_PTR value = 4; value < kHighestHandle; value += 4) {
    DWORD flags;
    count += GetHandleInformation((HANDLE)value, &flags) != 0;
  }
  return count;
}

/* Private bytes: the committed memory of the process that no file backs and no one shares. */
static unsigned long PrivateBytes(void) {
  unsigned long bytes = 0;
  MEMORY_BASIC_INFORMATION region;
  for (const char* address = NULL; VirtualQuery(address, &region, sizeof region) == sizeof region;
       address = (const char*)region.BaseAddress + region.RegionSize) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) {
      bytes += region.RegionSize;
    }
  }
  return bytes;
}

static void PrintFigures(long cycle) {
  printf("cycle %ld\ttls %lu\thandles %lu\tprivate %lu\n", cycle, NextTlsIndex(), OpenHandles(),
         PrivateBytes());
  fflush(stdout);
}

int main(int argc, char** argv) {
  if (argc != 7) {
    Fail("usage", "lifetime_host MODULE CYCLES DRILL TARGET TOOLS SETTINGS");
  }
  _setmode(_fileno(stdout), _O_BINARY); /* records end in a bare line feed */
  const long cycles = strtol(argv[2], NULL, 10);
  if (cycles < 1) {
    Fail("not a number of cycles", argv[2]);
  }
  for (long cycle = 1; cycle <= cycles; ++cycle) {
    ConvertOnce(argv[1], &argv[3]);
    if (cycle == 1 || cycle == cycles) {
      PrintFigures(cycle);
    }
  }
  return 0;
}
