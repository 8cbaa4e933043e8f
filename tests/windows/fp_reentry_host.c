/* A 32-bit Windows host that strains Kaltrovin.dll as host applications do: it calls under
 * floating-point states that hosts set, it calls again from a timer while an error box of an
 * earlier call is open, it calls from a second thread while the first shows a box, and it catches
 * an exception that a call raises and carries on.
 *
 * Usage: fp_reentry_host MODULE DIR CASE...
 *
 * DIR holds a directory for each CASE, with board.drl, tools.txt and plova.ini, and the cases
 * "ordinary" (whose tool table shows one box) and "plain" (no box) among them. Every call runs in
 * its case's directory and writes a target there:
 *   STATE.plv               each case under each floating-point state that hosts set (the
 *                           table in ConvertUnderEveryState)
 *   ordinary/outer.plv, ordinary/inner.plv
 *                           the call whose box is open, and the call that a timer makes meanwhile
 *   ordinary/first.plv, plain/second.plv
 *                           the call whose box is open, and the call of a second thread meanwhile
 *   plain/after-exception.plv
 *                           a call from another thread after a call raised an exception
 *
 * Output, one record per line, fields separated by tabs:
 *   box LABEL TEXT VERDICT    a box, as it opened; VERDICT tells whether the box's message loop
 *                             runs under the host's floating-point state
 *   call LABEL VERDICT        a call returned; VERDICT tells whether the host's state is kept
 *   LABEL EVENT               a step of the re-entry cases */
#include <fcntl.h>
#include <io.h>
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "kaltrovin.h"
#include "transcript.h"

/* The x87 control word and MXCSR that a host sets. */
typedef struct {
  const char* name;
  unsigned short x87Control;
  unsigned int mxcsr;
} FpState;

static KaltrovinFunction kaltrovin;
static const char* casesDir;
static HHOOK boxWatch;

static char label[128];      /* what the records of the current call are about */
static FpState initialState; /* the process's own state, as it started */
static FpState hostState;    /* the state the current call was made under */
static TIMERPROC onHeldBox;  /* when set, the next box stays open and this runs in its loop */
static HWND heldBox;         /* the box kept open */
static HWND dismissedBox;    /* the box whose dismissal is under way */
static HANDLE secondThread;  /* the second thread's call, while a box is open */
static HANDLE secondStarted; /* set by the second thread just before its call */

static void Fail(const char* what, const char* detail) {
  fprintf(stderr, "fp_reentry_host: %s: %s\n", what, detail);
  exit(1);
}

static void Record(const char* first, const char* second, const char* third) {
  printf("%s\t%s", first, second);
  if (third) {
    printf("\t%s", third);
  }
  putchar('\n');
  fflush(stdout);
}

static unsigned short X87Control(void) {
  unsigned short control;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  return control;
}

static unsigned int Mxcsr(void) {
  unsigned int mxcsr;
  __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
  return mxcsr;
}

/* Sets the state and makes it the host's, as the processor keeps it: bit 6 of the x87 control
 * word always reads as 1. */
static void SetHostState(const FpState* state) {
  __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(state->x87Control));
  __asm__ volatile("ldmxcsr %0" : : "m"(state->mxcsr));
  hostState = (FpState){state->name, X87Control(), Mxcsr()};
}

/* Whether the thread runs under the state the host set; the exception flags of MXCSR (bits 0 to
 * 5) are the arithmetic's own business. */
static const char* FpVerdict(const char* kept) {
  static char verdict[96];
  const unsigned int mxcsr = Mxcsr();
  if (X87Control() == hostState.x87Control && (mxcsr & ~0x3Fu) == (hostState.mxcsr & ~0x3Fu)) {
    return kept;
  }
  snprintf(verdict, sizeof verdict, "state changed to x87 control %04X, MXCSR %08X", X87Control(),
           mxcsr);
  return verdict;
}

static void WriteBoxRecord(HWND box) {
  static char text[4096];
  GetDlgItemTextA(box, 0xFFFF, text, sizeof text); /* the static control of a box's text */
  printf("box\t%s\t", label);
  WriteTranscriptText(stdout, text, strlen(text));
  printf("\t%s\n", FpVerdict("under the host's state"));
  fflush(stdout);
}

static void Dismiss(HWND box) {
  dismissedBox = box;
  PostMessageA(box, WM_COMMAND, IDOK, 0);
}

static int IsMessageBox(HWND window) {
  char className[16];
  return GetClassNameA(window, className, sizeof className) > 0 && strcmp(className, "#32770") == 0;
}

static LRESULT CALLBACK WatchBoxes(int code, WPARAM wParam, LPARAM lParam) {
  HWND window = (HWND)wParam;
  if (code == HCBT_ACTIVATE && window != dismissedBox && window != heldBox &&
      IsMessageBox(window)) {
    WriteBoxRecord(window);
    if (onHeldBox && !heldBox) {
      heldBox = window;
      SetTimer(NULL, 0, 10, onHeldBox);
    } else {
      Dismiss(window);
    }
  } else if (code == HCBT_DESTROYWND && window == dismissedBox) {
    dismissedBox = NULL;
  }
  return CallNextHookEx(boxWatch, code, wParam, lParam);
}

static void ReleaseHeldBox(void) {
  HWND box = heldBox;
  onHeldBox = NULL;
  heldBox = NULL;
  Dismiss(box);
}

/* One call in the case's directory, labelled for the records. */
static void Convert(const char* caseName, const char* target) {
  char dir[MAX_PATH];
  char settings[MAX_PATH];
  snprintf(dir, sizeof dir, "%s\\%s", casesDir, caseName);
  snprintf(settings, sizeof settings, "%s\\plova.ini", dir);
  if (!SetCurrentDirectoryA(dir)) {
    Fail("cannot change to directory", dir);
  }
  kaltrovin("board.drl", target, "tools.txt", 0, settings);
}

static void ConvertUnder(const FpState* state, const char* caseName, const char* target) {
  snprintf(label, sizeof label, "%s %s", state->name, caseName);
  SetHostState(state);
  Convert(caseName, target);
  Record("call", label, FpVerdict("host's state kept"));
}

/* Every state of the table with every case of DIR. */
static void ConvertUnderEveryState(char** cases, int caseCount) {
  const FpState defaults = initialState;
  const FpState states[] = {
      defaults,
      {"x87-1332", 0x1332, defaults.mxcsr},
      {"x87-pc24", defaults.x87Control & ~0x0300, defaults.mxcsr},
      {"mxcsr-round-down", defaults.x87Control, 0x3F80},
      {"mxcsr-ftz-daz", defaults.x87Control, 0x9FC0},
      {"mxcsr-1900", defaults.x87Control, 0x1900},
      {"mxcsr-1900-x87-1332", 0x1332, 0x1900},
  };
  for (size_t s = 0; s < sizeof states / sizeof states[0]; ++s) {
    char target[64];
    snprintf(target, sizeof target, "%s.plv", states[s].name);
    for (int c = 0; c < caseCount; ++c) {
      ConvertUnder(&states[s], cases[c], target);
    }
  }
  SetHostState(&defaults);
}

static VOID CALLBACK ConvertInsideBox(HWND window, UINT message, UINT_PTR timer, DWORD time) {
  (void)window, (void)message, (void)time;
  KillTimer(NULL, timer);
  strcpy(label, "timer inner");
  Convert("ordinary", "inner.plv");
  Record("timer", "inner call returned", NULL);
  strcpy(label, "timer outer");
  ReleaseHeldBox();
}

/* A host timer fires in the modal loop of an open box and converts on the same thread. */
static void ConvertFromTimerInBox(void) {
  strcpy(label, "timer outer");
  onHeldBox = ConvertInsideBox;
  Convert("ordinary", "outer.plv");
  Record("timer", "outer call returned", NULL);
}

static DWORD WINAPI ConvertOnSecondThread(LPVOID target) {
  SetEvent(secondStarted);
  Convert("plain", (const char*)target);
  return 0;
}

static VOID CALLBACK CheckSecondThreadWaits(HWND window, UINT message, UINT_PTR timer, DWORD time) {
  (void)window, (void)message, (void)time;
  KillTimer(NULL, timer);
  secondThread = CreateThread(NULL, 0, ConvertOnSecondThread, "second.plv", 0, NULL);
  if (!secondThread || WaitForSingleObject(secondStarted, 10000) != WAIT_OBJECT_0) {
    Fail("cannot start", "a second thread");
  }
  /* Its call needs milliseconds; a second of waiting shows that the lock holds it. */
  const int waits = WaitForSingleObject(secondThread, 1000) == WAIT_TIMEOUT;
  Record("threads",
         waits ? "second thread waits while the box is open"
               : "second thread did not wait for the box",
         NULL);
  ReleaseHeldBox();
}

static void WaitForSecondThread(const char* scenario) {
  const int completed = WaitForSingleObject(secondThread, 30000) == WAIT_OBJECT_0;
  Record(scenario, completed ? "second thread completed" : "second thread hangs", NULL);
  CloseHandle(secondThread);
  secondThread = NULL;
}

/* A second thread calls while the first thread's call shows its box. */
static void ConvertOnTwoThreads(void) {
  strcpy(label, "threads first");
  onHeldBox = CheckSecondThreadWaits;
  Convert("ordinary", "first.plv");
  Record("threads", "first call returned", NULL);
  WaitForSecondThread("threads");
}

/* The host's own exception handler, as a Delphi try..except sets one: the system's record of a
 * handler, on the stack. */
typedef struct {
  void* next;
  void* handler;
} HandlerRegistration;

static jmp_buf afterException;
static DWORD caughtCode;

static void* FirstRegistration(void) {
  void* first;
  __asm__ volatile("movl %%fs:0, %0" : "=r"(first));
  return first;
}

static void SetFirstRegistration(void* first) {
  __asm__ volatile("movl %0, %%fs:0" : : "r"(first) : "memory");
}

static EXCEPTION_DISPOSITION NTAPI CatchEverything(EXCEPTION_RECORD* exception, void* frame,
                                                   CONTEXT* context, void* dispatcher) {
  (void)frame, (void)context, (void)dispatcher;
  if (exception->ExceptionFlags & EXCEPTION_UNWIND) {
    return ExceptionContinueSearch;
  }
  caughtCode = exception->ExceptionCode;
  /* The C runtime's longjmp unwinds every frame above the one that setjmp saw. */
  longjmp(afterException, 1);
}

/* A call with a drill file name that points nowhere raises an access violation inside the call;
 * the host catches it. */
static void CatchExceptionOfCall(void) {
  volatile HandlerRegistration registration; /* on the stack, as the system requires */
  const FpState delphi = {"delphi", 0x1332, 0x1900};
  snprintf(label, sizeof label, "exception");
  SetHostState(&delphi);
  if (setjmp(afterException) == 0) {
    registration.next = FirstRegistration();
    registration.handler = (void*)CatchEverything;
    SetFirstRegistration((void*)&registration);
    kaltrovin((const char*)16, "never.plv", "tools.txt", 0, "plova.ini");
    SetFirstRegistration(registration.next);
    Record("exception", "the call raised nothing", NULL);
    return;
  }
  char caught[64];
  snprintf(caught, sizeof caught, "caught %08lX", caughtCode);
  Record("exception", caught, FpVerdict("host's state kept"));
  SetHostState(&initialState);
  secondThread = CreateThread(NULL, 0, ConvertOnSecondThread, "after-exception.plv", 0, NULL);
  if (!secondThread) {
    Fail("cannot start", "a second thread");
  }
  WaitForSecondThread("exception");
}

int main(int argc, char** argv) {
  if (argc < 3) {
    Fail("usage", "fp_reentry_host MODULE DIR CASE...");
  }
  _setmode(_fileno(stdout), _O_BINARY); /* records end in a bare line feed */
  const char* modulePath = argv[1];
  casesDir = argv[2];
  initialState = (FpState){"default", X87Control(), Mxcsr()};
  secondStarted = CreateEventA(NULL, FALSE, FALSE, NULL);
  boxWatch = SetWindowsHookExA(WH_CBT, WatchBoxes, NULL, GetCurrentThreadId());
  HMODULE module = LoadLibraryA(modulePath);
  if (!boxWatch || !secondStarted || !module) {
    Fail("cannot prepare", modulePath);
  }
  kaltrovin = (KaltrovinFunction)(void*)GetProcAddress(module, "Kaltrovin");
  if (!kaltrovin) {
    Fail("no export Kaltrovin in", modulePath);
  }
  ConvertUnderEveryState(&argv[3], argc - 3);
  ConvertFromTimerInBox();
  ConvertOnTwoThreads();
  CatchExceptionOfCall();
  FreeLibrary(module);
  UnhookWindowsHookEx(boxWatch);
  return 0;
}
