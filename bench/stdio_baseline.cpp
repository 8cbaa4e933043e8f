/*
 * Gives the fast run two yardsticks built on plain stdio: a copy that only changes line ends, and
 * a full conversion with fgets, sscanf and snprintf. The conversion loads the tool radii first,
 * then writes the head and the initial lines, and last goes through the drill file while carrying
 * tool and position from line to line. Both send their text through PutText, so they pay for the
 * same line ends.
 */
#include "bench/stdio_baseline.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kaltrovin::bench {
namespace {

// What a text-mode stream does on Windows: every line feed goes out as CR LF.
void PutText(const char* text, std::FILE* out) {
  while (const char* lf = std::strchr(text, '\n')) {
    std::fwrite(text, 1, static_cast<std::size_t>(lf - text), out);
    std::fputs("\r\n", out);
    text = lf + 1;
  }
  std::fputs(text, out);
}

std::string WithLineBreaks(const char* text) {
  std::string copy(text);
  for (char& c : copy) {
    c = c == '|' ? '\n' : c;
  }
  return copy;
}

double DecodeCoord(const char* text, int drillCoordFix) {
  if (drillCoordFix == 0) {
    return std::atof(text);
  }
  char digits[32];
  for (int i = 0; i < drillCoordFix; ++i) {
    // At the first character that is not a digit text stops advancing, so the rest fills with
    // zeros: "0123" at width 6 becomes "012300", which is 12300. The width must leave room in
    // digits for the terminator.
    digits[i] = *text >= '0' && *text <= '9' ? *text++ : '0';
  }
  digits[drillCoordFix] = '\0';
  return std::atof(digits);
}

}  // namespace

void CopyLines(const char* inputPath, const char* targetPath) {
  std::FILE* in = std::fopen(inputPath, "rb");
  std::FILE* out = std::fopen(targetPath, "wb");
  char line[200];
  while (std::fgets(line, sizeof line, in)) {
    PutText(line, out);
  }
  std::fclose(out);
  std::fclose(in);
}

void ConvertWithStdio(const DrillFiles& files, const ProfileValues& profile,
                      const char* targetPath) {
  std::FILE* drill = std::fopen(files.drill.c_str(), "rb");
  std::FILE* tools = std::fopen(files.toolTable.c_str(), "rb");
  std::FILE* out = std::fopen(targetPath, "wb");
  const double ddmUnit = std::atof(profile.ddmUnit);
  const double unit = std::atof(profile.unit);
  double ofsX = 0;
  double ofsY = 0;
  std::sscanf(profile.ofs, "%lf %lf", &ofsX, &ofsY);
  const int drillCoordFix = std::atoi(profile.drillCoordFix);
  const char* fmtTool = profile.fmtTool;
  const char* fmtLine = profile.fmtLine;

  char line[200];
  double radius[101] = {};
  int toolNo = 0;
  double diameter = 0;
  while (std::fgets(line, sizeof line, tools)) {
    if (std::sscanf(line, "T%d %lf", &toolNo, &diameter) == 2 && toolNo >= 0 && toolNo <= 100) {
      // The table holds diameters, the output needs radii in mm: 0.0400 inch times 25.4 times 0.5
      // is 0.508.
      radius[toolNo] = diameter * ddmUnit * 0.5;
    }
  }

  char text[512];
  // run_bench compares whole outputs, so these two strings must match what the run puts into its
  // head.
  std::snprintf(text, sizeof text, WithLineBreaks(profile.fmtHead).c_str(), files.drill.c_str(),
                "20.0");
  PutText(text, out);
  // These go out as plain text, not as formats, so the "%" in the first one is written as it
  // stands.
  for (const char* ini : {profile.fmtLineIni0, profile.fmtLineIni1, profile.fmtLineIni2}) {
    PutText(WithLineBreaks(ini).c_str(), out);
  }

  // Kept across lines: a hole that gives only X is drilled at the last Y.
  double posX = 0;
  double posY = 0;
  toolNo = 0;
  while (std::fgets(line, sizeof line, drill)) {
    line[std::strcspn(line, "\r\n")] = '\0';
    // A T anywhere in the line counts. Where no number follows, as in METRIC, toolNo keeps its
    // value and a tool line is still written.
    const char* t = std::strchr(line, 'T');
    if (t) {
      std::sscanf(t, "T%d", &toolNo);
    }
    bool coord = false;
    if (!std::strstr(line, "XY")) {
      if (const char* x = std::strchr(line, 'X')) {
        posX = DecodeCoord(x + 1, drillCoordFix);
        coord = true;
      }
      if (const char* y = std::strchr(line, 'Y')) {
        posY = DecodeCoord(y + 1, drillCoordFix);
        coord = true;
      }
    }
    // The tool goes out before the coordinates of the same line.
    if (t) {
      double r = toolNo >= 0 && toolNo <= 100 ? radius[toolNo] : 0.0;
      std::snprintf(text, sizeof text, fmtTool, toolNo, r, 10);
      PutText(text, out);
    }
    if (coord) {
      // In fixed-width files X012345 gives 12345 * 0.00254 + 5, written as 36.356.
      std::snprintf(text, sizeof text, fmtLine, posX * unit + ofsX, posY * unit + ofsY, 10);
      PutText(text, out);
    }
  }
  std::fclose(out);
  std::fclose(tools);
  std::fclose(drill);
}

}  // namespace kaltrovin::bench
