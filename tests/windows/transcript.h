/* The text form of the Windows test host's output, shared by the host and by the Linux programs
 * that write what the host must print. */
#ifndef KALTROVIN_TRANSCRIPT_H
#define KALTROVIN_TRANSCRIPT_H

#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes bytes so that each one can be read back from the output: printable ASCII stands for
 * itself, a backslash is written as two, and every other byte as "\xHH" in upper-case hex. */
void WriteTranscriptText(FILE* out, const char* bytes, size_t length);

#ifdef __cplusplus
}
#endif

#endif
