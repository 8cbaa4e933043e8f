/*
 * Turns raw bytes into one-line ASCII text, byte by byte.
 */
#include "transcript.h"

void WriteTranscriptText(FILE* out, const char* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    /* Unsigned, or 0xFC would print as \xFFFFFFFC where char is signed. */
    unsigned char c = (unsigned char)bytes[i];
    if (c == '\\') {
      fputs("\\\\", out);
    } else if (c >= 0x20 && c < 0x7F) {
      fputc(c, out);
    } else {
      fprintf(out, "\\x%02X", c);
    }
  }
}
