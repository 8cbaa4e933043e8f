/* A host that links to Kaltrovin.dll through the kit's import library, as a C program built
 * against the installed tree does: it calls Kaltrovin by the name the header declares, and the
 * system loads the module when the host starts (no LoadLibrary).
 *
 * Usage: linked_host DRILL TARGET TOOLS SETTINGS */
#include <stdio.h>

#include "kaltrovin.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    fputs("usage: linked_host DRILL TARGET TOOLS SETTINGS\n", stderr);
    return 2;
  }
  Kaltrovin(argv[1], argv[2], argv[3], 0, argv[4]);
  return 0;
}
