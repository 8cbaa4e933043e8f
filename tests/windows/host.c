/* A 32-bit Windows host for Kaltrovin.dll that uses it as a host application would: it loads the
 * module with LoadLibraryA, finds the export with GetProcAddress and makes the calls that a calls
 * file lists, all in this one process. A CBT hook on the host's thread sees every message box as
 * it opens, records its caption and the bytes of its text, and dismisses it.
 *
 * Usage: host MODULE CALLS
 *
 * The calls file holds one command per line, its fields separated by tabs:
 *   dir PATH                                  SetCurrentDirectoryA(PATH)
 *   call DRILL TARGET TOOLS UNUSED SETTINGS   one call of Kaltrovin; UNUSED is a decimal number,
 *                                             and a text field "-" passes NULL
 *   reload                                    FreeLibrary, then LoadLibraryA(MODULE) again
 *   mark NAME                                 echoed, to tell the cases apart in the output
 *   showbox TEXT                              MessageBoxA(NULL, TEXT, NULL, MB_ICONERROR) of the
 *                                             host itself: a box with the system's default caption
 *   profile FILE SECTION KEY DEFAULT          GetPrivateProfileStringA into a 199-byte buffer
 *   version                                   reads the module's version resource
 * Empty lines and lines that begin with "#" are skipped.
 *
 * Output, one record per line, fields separated by tabs, texts as WriteTranscriptText gives them:
 *   mark NAME
 *   box CAPTION TEXT          a message box, as it opened
 *   value SECTION KEY TEXT    what a profile line read
 *   version FIXED-FILE FIXED-PRODUCT FILE PRODUCT NAME INTERNAL ORIGINAL
 *                             the module's version resource: the file and product version of
 *                             its fixed part, then its strings FileVersion, ProductVersion,
 *                             ProductName, InternalName and OriginalFilename (first language)
 * A malformed line, a module that does not load or unload, or a missing export is reported on
 * standard error and ends the host with status 1. */
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "kaltrovin.h"
#include "transcript.h"

enum { kMaxFields = 6, kProfileBufferSize = 199 };

static const char* modulePath;
static HMODULE module;
static KaltrovinFunction kaltrovin;
static HHOOK boxWatch;
static HWND dismissedBox; /* the box whose dismissal is under way */

static void Fail(const char* what, const char* detail) {
  fprintf(stderr, "host: %s: %s\n", what, detail);
  exit(1);
}

static void WriteText(const char* text) {
  WriteTranscriptText(stdout, text, strlen(text));
}

static void WriteRecord(const char* kind, const char* const* texts, int count) {
  fputs(kind, stdout);
  for (int i = 0; i < count; ++i) {
    fputc('\t', stdout);
    WriteText(texts[i]);
  }
  fputc('\n', stdout);
  fflush(stdout);
}

static int IsMessageBox(HWND window) {
  char className[16];
  return GetClassNameA(window, className, sizeof className) > 0 && strcmp(className, "#32770") == 0;
}

static void RecordAndDismiss(HWND box) {
  static char caption[1024];
  static char text[64 * 1024];
  GetWindowTextA(box, caption, sizeof caption);
  GetDlgItemTextA(box, 0xFFFF, text, sizeof text); /* the static control of a box's text */
  const char* const fields[] = {caption, text};
  WriteRecord("box", fields, 2);
  dismissedBox = box;
  PostMessageA(box, WM_COMMAND, IDOK, 0);
}

static LRESULT CALLBACK WatchBoxes(int code, WPARAM wParam, LPARAM lParam) {
  HWND window = (HWND)wParam;
  if (code == HCBT_ACTIVATE && window != dismissedBox && IsMessageBox(window)) {
    RecordAndDismiss(window);
  } else if (code == HCBT_DESTROYWND && window == dismissedBox) {
    dismissedBox = NULL;
  }
  return CallNextHookEx(boxWatch, code, wParam, lParam);
}

static void LoadKaltrovin(void) {
  module = LoadLibraryA(modulePath);
  if (!module) {
    Fail("cannot load", modulePath);
  }
  kaltrovin = (KaltrovinFunction)(void*)GetProcAddress(module, "Kaltrovin");
  if (!kaltrovin) {
    Fail("no export Kaltrovin in", modulePath);
  }
}

/* Unloads the module for real, so that the next load starts with fresh module storage. */
static void ReloadKaltrovin(void) {
  if (!FreeLibrary(module) || GetModuleHandleA(modulePath)) {
    Fail("cannot unload", modulePath);
  }
  LoadKaltrovin();
}

static const char* TextOrNull(const char* field) {
  return strcmp(field, "-") == 0 ? NULL : field;
}

/* Splits line at its tabs into fields; returns their number. */
static int SplitFields(char* line, char** fields) {
  int count = 0;
  fields[count++] = line;
  for (char* tab = strchr(line, '\t'); tab && count < kMaxFields + 1; tab = strchr(tab, '\t')) {
    *tab++ = '\0';
    fields[count++] = tab;
  }
  return count;
}

static void ExpectFields(const char* command, int count, int expected) {
  if (count != expected) {
    Fail("wrong number of fields for", command);
  }
}

static void ReadProfileValue(char** fields) {
  char value[kProfileBufferSize];
  GetPrivateProfileStringA(fields[2], fields[3], fields[4], value, sizeof value, fields[1]);
  const char* const texts[] = {fields[2], fields[3], value};
  WriteRecord("value", texts, 3);
}

static const char* VersionString(void* info, const WORD* language, const char* name) {
  char path[64];
  snprintf(path, sizeof path, "\\StringFileInfo\\%04X%04X\\%s", language[0], language[1], name);
  char* text = NULL;
  UINT length = 0;
  return VerQueryValueA(info, path, (void**)&text, &length) && text ? text : "(none)";
}

static void ReadVersionResource(void) {
  char file[MAX_PATH];
  GetModuleFileNameA(module, file, sizeof file);
  static char info[16 * 1024];
  VS_FIXEDFILEINFO* fixed = NULL;
  WORD* language = NULL;
  UINT length = 0;
  if (!GetFileVersionInfoA(file, 0, sizeof info, info) ||
      !VerQueryValueA(info, "\\", (void**)&fixed, &length) ||
      !VerQueryValueA(info, "\\VarFileInfo\\Translation", (void**)&language, &length)) {
    Fail("no version resource in", file);
  }
  char fileVersion[32];
  char productVersion[32];
  snprintf(fileVersion, sizeof fileVersion, "%lu.%lu.%lu.%lu", fixed->dwFileVersionMS >> 16,
           fixed->dwFileVersionMS & 0xFFFF, fixed->dwFileVersionLS >> 16,
           fixed->dwFileVersionLS & 0xFFFF);
  snprintf(productVersion, sizeof productVersion, "%lu.%lu.%lu.%lu",
           fixed->dwProductVersionMS >> 16, fixed->dwProductVersionMS & 0xFFFF,
           fixed->dwProductVersionLS >> 16, fixed->dwProductVersionLS & 0xFFFF);
  const char* const texts[] = {fileVersion,
                               productVersion,
                               VersionString(info, language, "FileVersion"),
                               VersionString(info, language, "ProductVersion"),
                               VersionString(info, language, "ProductName"),
                               VersionString(info, language, "InternalName"),
                               VersionString(info, language, "OriginalFilename")};
  WriteRecord("version", texts, 7);
}

static void RunCommand(char* line) {
  char* fields[kMaxFields + 1];
  const int count = SplitFields(line, fields);
  const char* command = fields[0];
  if (strcmp(command, "dir") == 0) {
    ExpectFields(command, count, 2);
    if (!SetCurrentDirectoryA(fields[1])) {
      Fail("cannot change to directory", fields[1]);
    }
  } else if (strcmp(command, "call") == 0) {
    ExpectFields(command, count, 6);
    kaltrovin(TextOrNull(fields[1]), TextOrNull(fields[2]), TextOrNull(fields[3]),
              (int32_t)strtol(fields[4], NULL, 10), TextOrNull(fields[5]));
  } else if (strcmp(command, "reload") == 0) {
    ExpectFields(command, count, 1);
    ReloadKaltrovin();
  } else if (strcmp(command, "mark") == 0) {
    ExpectFields(command, count, 2);
    WriteRecord("mark", (const char* const*)&fields[1], 1);
  } else if (strcmp(command, "showbox") == 0) {
    ExpectFields(command, count, 2);
    MessageBoxA(NULL, fields[1], NULL, MB_ICONERROR);
  } else if (strcmp(command, "profile") == 0) {
    ExpectFields(command, count, 5);
    ReadProfileValue(fields);
  } else if (strcmp(command, "version") == 0) {
    ExpectFields(command, count, 1);
    ReadVersionResource();
  } else {
    Fail("unknown command", command);
  }
}

int main(int argc, char** argv) {
  if (argc != 3) {
    Fail("usage", "host MODULE CALLS");
  }
  _setmode(_fileno(stdout), _O_BINARY); /* records end in a bare line feed */
  modulePath = argv[1];
  FILE* calls = fopen(argv[2], "rb");
  if (!calls) {
    Fail("cannot open", argv[2]);
  }
  boxWatch = SetWindowsHookExA(WH_CBT, WatchBoxes, NULL, GetCurrentThreadId());
  if (!boxWatch) {
    Fail("cannot watch", "message boxes");
  }
  LoadKaltrovin();
  static char line[16 * 1024];
  while (fgets(line, sizeof line, calls)) {
    line[strcspn(line, "\r\n")] = '\0';
    if (line[0] != '\0' && line[0] != '#') {
      RunCommand(line);
    }
  }
  fclose(calls);
  FreeLibrary(module);
  UnhookWindowsHookEx(boxWatch);
  return 0;
}
