/*
 * Writes the benchmark inputs: a drill file, its tool table and its profile, all derived from a
 * flavour, a hole count and a seed. FilesFor only builds the names; GenerateFiles then fills them,
 * passing each file's text line by line through a FileWriter. The hole data come from one Random
 * per drill file, so the order in which numbers are drawn is part of the output: an added, removed
 * or moved draw changes the bytes for a given seed. The tool table, the T lines and the profile's
 * units must agree on the flavour.
 */
#include "bench/drill_generator.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace kaltrovin::bench {
namespace {

// splitmix64: a small generator whose sequence is the same on every platform and library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // A number in [low, high).
  std::int64_t Between(std::int64_t low, std::int64_t high) {
    // Needs high > low, as equal bounds would divide by zero. With low -50 and high 50, a draw of
    // 1234 gives 34 and so -16.
    return low + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(high - low));
  }

 private:
  std::uint64_t state_;
};

struct Tool {
  const char* metricDiameter;  // mm
  const char* inchDiameter;
};
// Tool i + 1 is entry i, both in the drill file and in the tool table. The columns are not exact
// conversions of each other: 0.0120 inch is 0.3048 mm, beside 0.300.
constexpr std::array<Tool, 12> kTools = {{
    {"0.300", "0.0120"},
    {"0.400", "0.0160"},
    {"0.600", "0.0240"},
    {"0.800", "0.0310"},
    {"0.900", "0.0350"},
    {"1.000", "0.0400"},
    {"1.100", "0.0430"},
    {"1.300", "0.0510"},
    {"1.600", "0.0630"},
    {"2.000", "0.0790"},
    {"3.000", "0.1180"},
    {"3.200", "0.1260"},
}};

// Writes a file through a large buffer and counts its lines and bytes.
class FileWriter {
 public:
  explicit FileWriter(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
    if (!file_) {
      throw std::runtime_error("cannot write " + path);
    }
    // Line drains only after it has appended, so the buffer can pass kChunk by one line; the extra
    // 256 bytes spare a reallocation for that.
    buffer_.reserve(kChunk + 256);
  }
  // Up to a chunk of text is still in the buffer here, so it must go out before the file is
  // closed.
  ~FileWriter() {
    Drain();
    std::fclose(file_);
  }
  // A copy would close the same FILE a second time.
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Writes the pieces and a line feed.
  void Line(std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces) {
      buffer_.append(piece);
      bytes_ += piece.size();
    }
    buffer_ += '\n';
    ++lines_;
    ++bytes_;
    if (buffer_.size() >= kChunk) {
      Drain();
    }
  }
  // Both counts include lines still in the buffer, so they can be read before the file is
  // complete.
  std::uint64_t lines() const { return lines_; }
  std::uint64_t bytes() const { return bytes_; }

 private:
  static constexpr std::size_t kChunk = 64 * 1024;
  void Drain() {
    std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
    buffer_.clear();
  }
  std::FILE* file_;
  std::string buffer_;
  std::uint64_t lines_ = 0;
  std::uint64_t bytes_ = 0;
};

void AppendInt(std::string& out, std::int64_t value) {
  // The longest value takes 20 characters with its sign. to_chars writes no terminator, so the end
  // comes from ptr.
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Thousandths of a millimetre as a decimal number with three places: -6789 gives "-6.789".
void AppendDecimal(std::string& out, std::int64_t thousandths) {
  // The sign goes out first because the division would lose it for small values: -789 / 1000 is 0,
  // yet the text must be "-0.789".
  if (thousandths < 0) {
    out += '-';
    thousandths = -thousandths;
  }
  AppendInt(out, thousandths / 1000);
  out += '.';
  std::int64_t fraction = thousandths % 1000;
  // Digit by digit, to keep leading zeros: 45 gives "045".
  out += static_cast<char>('0' + fraction / 100);
  out += static_cast<char>('0' + fraction / 10 % 10);
  out += static_cast<char>('0' + fraction % 10);
}

// Ten-thousandths of an inch as six digits with leading zeros and without trailing ones, as
// INCH,LZ writes them: 12300 gives "0123".
void AppendFixedWidth(std::string& out, std::int64_t value) {
  // Holds values from 0 to 999999; higher digits would be dropped, and a negative value would not
  // give digits.
  char digits[6];
  for (int i = 5; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  std::size_t length = 6;
  // One digit always stays, so 0 gives "0" and the axis letter is never left without a number.
  while (length > 1 && digits[length - 1] == '0') {
    --length;
  }
  out.append(digits, length);
}

// T1 in decimal files, T01 in fixed-width ones.
std::string ToolName(Flavour flavour, std::size_t index) {
  std::string name(flavour == Flavour::FixedWidth && index + 1 < 10 ? "T0" : "T");
  AppendInt(name, static_cast<std::int64_t>(index + 1));
  return name;
}

const char* Diameter(const Tool& tool, Flavour flavour) {
  return flavour == Flavour::Decimal ? tool.metricDiameter : tool.inchDiameter;
}

void WriteHeader(FileWriter& out, Flavour flavour, std::uint64_t seed) {
  out.Line({"M48"});
  std::string seedText;
  AppendInt(seedText, static_cast<std::int64_t>(seed));
  out.Line({";DRILL file generated for the benchmarks, seed ", seedText});
  if (flavour == Flavour::Decimal) {
    out.Line({";FORMAT={-:-/ absolute / metric / decimal}"});
    out.Line({"METRIC"});
  } else {
    out.Line({";FILE_FORMAT=2:4"});
    out.Line({"INCH,LZ"});
  }
  for (std::size_t i = 0; i < kTools.size(); ++i) {
    // The string from ToolName lives until the end of this statement, so the view of it stays
    // valid throughout Line.
    out.Line({ToolName(flavour, i), "C", Diameter(kTools[i], flavour)});
  }
  out.Line({"%"});
  out.Line({"G90"});
  out.Line({"G05"});
}

// One hole; about a third of the lines give only X (a row) and a tenth only Y (a column).
void WriteHole(FileWriter& out, Flavour flavour, Random& random, bool both, std::string& line) {
  bool decimal = flavour == Flavour::Decimal;
  // Decimal values run from -50.000 to 249.999 mm. Fixed-width ones start at 0, because
  // AppendFixedWidth has no sign, and end at 11.9999 inches.
  std::int64_t low = decimal ? -50'000 : 0;
  std::int64_t high = decimal ? 250'000 : 120'000;
  // 0 to 29 gives X only, 30 to 39 Y only and 40 to 99 both. The fixed 99 therefore means both
  // axes, and takes no number from random.
  std::int64_t kind = both ? 99 : random.Between(0, 100);
  line.clear();
  for (char axis : {'X', 'Y'}) {
    bool given = axis == 'X' ? kind < 30 || kind >= 40 : kind >= 30;
    if (!given) {
      continue;
    }
    line += axis;
    std::int64_t value = random.Between(low, high);
    decimal ? AppendDecimal(line, value) : AppendFixedWidth(line, value);
  }
  out.Line({line});
}

DrillStats WriteDrillData(const std::string& path, Flavour flavour, std::uint64_t holes,
                          std::uint64_t seed) {
  FileWriter drill(path);
  Random random(seed);
  WriteHeader(drill, flavour, seed);
  std::string line;
  std::uint64_t written = 0;
  for (std::size_t tool = 0; tool < kTools.size(); ++tool) {
    drill.Line({ToolName(flavour, tool)});
    // Each tool drills its share of the holes; a new tool starts with both coordinates.
    std::uint64_t upTo = holes * (tool + 1) / kTools.size();
    // The shares are differences of rounded-down totals, so they add up to exactly holes: 100
    // holes put the limits at 8, 16, 25 and finally 100. With fewer holes than tools, some tools
    // get a T line and no hole.
    for (bool first = true; written < upTo; ++written, first = false) {
      WriteHole(drill, flavour, random, first, line);
    }
  }
  drill.Line({"M30"});
  return {drill.lines(), drill.bytes()};
}

void WriteToolTable(const std::string& path, Flavour flavour) {
  FileWriter tools(path);
  for (std::size_t i = 0; i < kTools.size(); ++i) {
    std::string number;
    // No leading zero here, even where the drill file has T01; the number is what links the two.
    AppendInt(number, static_cast<std::int64_t>(i + 1));
    tools.Line({"T", number, " ", Diameter(kTools[i], flavour)});
  }
}

void WriteProfile(const std::string& path, const ProfileValues& p) {
  FileWriter profile(path);
  profile.Line({"[Drill]"});
  profile.Line({"fmtHead=", p.fmtHead});
  profile.Line({"fmtLineIni0=", p.fmtLineIni0});
  profile.Line({"fmtLineIni1=", p.fmtLineIni1});
  profile.Line({"fmtLineIni2=", p.fmtLineIni2});
  profile.Line({"fmtTool=", p.fmtTool});
  profile.Line({"fmtLine=", p.fmtLine});
  profile.Line({"ddmUnit=", p.ddmUnit});
  profile.Line({"unit=", p.unit});
  profile.Line({"ofs=", p.ofs});
  profile.Line({"drillCoordFix=", p.drillCoordFix});
}

}  // namespace

// This text serves as command-line argument, as part of the file names and as part of the
// benchmark names.
const char* FlavourName(Flavour flavour) {
  return flavour == Flavour::Decimal ? "decimal" : "fixed";
}

ProfileValues ProfileFor(Flavour flavour) {
  ProfileValues p;
  // The pointers refer to string literals, so the returned values stay valid for the whole
  // program.
  p.fmtHead = "; PLOVA drill program from '%s' (Kaltrovin %s)||";
  p.fmtLineIni0 = "%|";
  p.fmtLineIni1 = "G90 G71|";
  p.fmtLineIni2 = "M06|";
  // The arguments are the tool number, the radius and a character code; the caller passes 10 there
  // to end the line.
  p.fmtTool = "T%d R%.3f%c";
  p.fmtLine = "X%.3f Y%.3f%c";
  bool decimal = flavour == Flavour::Decimal;
  p.ddmUnit = decimal ? "1" : "25.4";  // tool table in mm or in inch
  p.unit = decimal ? "1" : "0.00254";  // mm, or mm per ten-thousandth of an inch
  p.ofs = "5 -2.5";
  // Must equal the six digits of AppendFixedWidth, since the reader restores the trailing zeros
  // dropped there by padding to this width. 0 means that coordinates are read as ordinary decimal
  // numbers.
  p.drillCoordFix = decimal ? "0" : "6";
  return p;
}

DrillFiles FilesFor(Flavour flavour, std::uint64_t holes, const std::string& directory) {
  std::string stem = directory;
  // For example "decimal-100000" in directory, so that flavours and sizes can share it. The
  // directory must exist, as nothing here creates it.
  stem.append("/").append(FlavourName(flavour)).append("-").append(std::to_string(holes));
  return {stem + ".drl", stem + ".tools", stem + ".ini"};
}

DrillStats GenerateFiles(const DrillFiles& files, Flavour flavour, std::uint64_t holes,
                         std::uint64_t seed) {
  WriteToolTable(files.toolTable, flavour);
  WriteProfile(files.profile, ProfileFor(flavour));
  return WriteDrillData(files.drill, flavour, holes, seed);
}

}  // namespace kaltrovin::bench
