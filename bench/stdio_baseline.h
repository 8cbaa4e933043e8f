// What the run is measured against: the plain stdio loops a user would otherwise write.
#pragma once

#include "bench/drill_generator.h"

namespace kaltrovin::bench {

// (a) The floor of any line-by-line converter: every line read with fgets and written back with
// fputs, its line feed as CR LF.
void CopyLines(const char* inputPath, const char* targetPath);

// (b) The obvious stdio conversion: fgets, strchr, atof, and snprintf with the profile's formats,
// written with fputs. Gives the same bytes as the run for the generated files.
void ConvertWithStdio(const DrillFiles& files, const ProfileValues& profile,
                      const char* targetPath);

}  // namespace kaltrovin::bench
