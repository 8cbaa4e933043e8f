/* Kaltrovin: converts an Excellon drill file and a tool table into a PLOVA drill program.
 *
 * The module exports this one function. It returns nothing: every failure is shown to the user
 * in an error box (on Linux, a line on standard error). Calls must not overlap; the module
 * serialises them with a lock of its own. */
#ifndef KALTROVIN_H
#define KALTROVIN_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define KALTROVIN_CALL __stdcall
#else
#define KALTROVIN_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* drillFile:     the Excellon drill file to read; also named in the program's header
 * targetFile:    the drill program to write (created, or emptied if it exists)
 * toolTableFile: the tool table, one "T<number> <diameter>" line per tool
 * unused:        a 32-bit slot that nothing reads
 * settingsFile:  the profile whose [Drill] section shapes the program */
void KALTROVIN_CALL Kaltrovin(const char* drillFile, const char* targetFile,
                              const char* toolTableFile, int32_t unused, const char* settingsFile);

typedef void(KALTROVIN_CALL* KaltrovinFunction)(const char*, const char*, const char*, int32_t,
                                                const char*);

#ifdef __cplusplus
}
#endif

#endif
