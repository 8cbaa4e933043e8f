#include "excellon/statements.h"

#include <cctype>

#include "excellon/numbers.h"
#include "text/digits.h"

namespace kaltrovin::excellon {
namespace {

std::string_view TrimLeft(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t");
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view Trim(std::string_view text) {
  text = TrimLeft(text);
  return text.substr(0, text.find_last_not_of(" \t\r") + 1);
}

// Whether word starts text and no letter or digit follows it.
bool StartsWithWord(std::string_view text, std::string_view word) {
  return text.starts_with(word) && (text.size() == word.size() ||
                                    !std::isalnum(static_cast<unsigned char>(text[word.size()])));
}

// "2:4", "2.4" or "3.3" at the start of text: one digit, the separator, one digit.
std::optional<DigitFormat> SingleDigitsFormat(std::string_view text, char separator) {
  if (text.size() < 3 || !IsDigit(text[0]) || text[1] != separator || !IsDigit(text[2]) ||
      (text.size() > 3 && IsDigit(text[3]))) {
    return std::nullopt;
  }
  return DigitFormat{text[0] - '0', text[2] - '0'};
}

// A template such as "000.000": zeros for the integer digits, a point, zeros for the decimals.
std::optional<DigitFormat> TemplateFormat(std::string_view field) {
  std::size_t point = field.find('.');
  if (point == std::string_view::npos || field.find_first_not_of("0.") != std::string_view::npos ||
      field.find('.', point + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  return DigitFormat{static_cast<int>(point), static_cast<int>(field.size() - point - 1)};
}

std::optional<Units> UnitsWord(std::string_view word) {
  if (word.starts_with("INCH") || word == "IN" || word.starts_with("ENGLISH")) {
    return Units::Inch;
  }
  if (word.starts_with("MM") || word.starts_with("METRIC")) {
    return Units::Millimetre;
  }
  return std::nullopt;
}

// Splits text at a separator into its trimmed fields, calling take on each.
template <typename Take>
void ForEachField(std::string_view text, char separator, Take take) {
  while (true) {
    std::size_t end = text.find(separator);
    take(Trim(text.substr(0, end)));
    if (end == std::string_view::npos) {
      return;
    }
    text.remove_prefix(end + 1);
  }
}

// KiCad's "{2:4/ absolute / inch / keep zeros}" or "{-:-/ absolute / metric / decimal}".
Statement BracedFormat(std::string_view line, std::size_t at) {
  Statement statement;
  std::size_t end = line.find('}', at);
  statement.word = line.substr(at, end == std::string_view::npos ? end : end + 1 - at);
  std::string_view inside = line.substr(at + 1, end == std::string_view::npos ? end : end - at - 1);
  statement.format = SingleDigitsFormat(inside, ':');
  ForEachField(inside, '/', [&](std::string_view field) {
    if (std::optional<Units> units = UnitsWord(field)) {
      statement.units = units;
    } else if (field.find("SUPPRESS LEADING") != std::string_view::npos ||
               field.find("KEEP ZEROS") != std::string_view::npos) {
      // With every digit kept both readings agree; KiCad itself says TZ beside "keep zeros".
      statement.zeros = Zeros::Trailing;
    } else if (field.find("SUPPRESS TRAILING") != std::string_view::npos) {
      statement.zeros = Zeros::Leading;
    }
  });
  return statement;
}

// The Mentor header comment "Format  : 2.4 / Absolute / Inch / Trailing", where the last field
// names the zeros left out.
Statement SlashedFormat(std::string_view line, std::size_t at) {
  Statement statement;
  statement.word = Trim(line.substr(at));
  std::string_view fields = TrimLeft(line.substr(line.find(':', at) + 1));
  statement.format = SingleDigitsFormat(fields, '.');
  ForEachField(fields, '/', [&](std::string_view field) {
    if (std::optional<Units> units = UnitsWord(field)) {
      statement.units = units;
    } else if (field == "LEADING") {
      statement.zeros = Zeros::Trailing;
    } else if (field == "TRAILING") {
      statement.zeros = Zeros::Leading;
    }
  });
  return statement;
}

// The number that starts text, as a plain value; nullopt if none.
std::optional<double> LeadingValue(std::string_view text, std::size_t& length) {
  Number number;
  const char* end = ScanNumber(text.data(), text.data() + text.size(), number);
  length = static_cast<std::size_t>(end - text.data());
  if (!number.present || number.digits == 0) {
    return std::nullopt;
  }
  return PlainValue(number);
}

// Millimetres per unit named by a suffix such as "MM", "MIL", "INCH", "IN"; 0 for none.
double MillimetresPerSuffix(std::string_view suffix) {
  if (suffix.starts_with("MM")) {
    return 1;
  }
  if (suffix.starts_with("MIL")) {
    return 0.0254;
  }
  if (suffix.starts_with("IN")) {
    return 25.4;
  }
  return 0;
}

// "T01" at the start of text: the tool's number, and the length of the word.
std::optional<int> ToolWord(std::string_view text, std::size_t& length) {
  if (text.size() < 2 || text[0] != 'T' || !IsDigit(text[1])) {
    return std::nullopt;
  }
  Number number;
  const char* end = ScanNumber(text.data() + 1, text.data() + text.size(), number);
  length = static_cast<std::size_t>(end - text.data());
  int code = CodeOf(number);
  if (code < 0 ||
      (length < text.size() && !std::isspace(static_cast<unsigned char>(text[length])))) {
    return std::nullopt;
  }
  return code;
}

// The blank-separated words of a line.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  ForEachField(line, ' ', [&](std::string_view field) {
    ForEachField(field, '\t', [&](std::string_view word) {
      if (!word.empty()) {
        words.push_back(word);
      }
    });
  });
  return words;
}

// A report's tool line, in one of the shapes the EDA tools write:
//   " T01   0.0236inch   102"                 (Eagle .dri)
//   "T1      0.2mm (8mil)  ..."                (Altium .DRR, also "16mil (0.4mm)")
//   "T01    1.  12.0000    0.0000/ ... PLATED" (Allegro log, sizes in the output units)
//   "      0.50  P  T01    0.000000 ..."       (Allegro tool file, sizes in the output units)
// A size without a unit stands in the report's output units; the diameter holds it as written
// until these are known.
struct ReportTool {
  ToolSize size;
  bool unitless = false;
};

std::optional<ReportTool> ReportToolLine(const std::vector<std::string_view>& words) {
  std::size_t length = 0;
  if (words.size() >= 3 && (words[1] == "P" || words[1] == "N")) {
    std::optional<int> tool = ToolWord(words[2], length);
    std::optional<double> size = LeadingValue(words[0], length);
    if (tool && size && length == words[0].size()) {
      return ReportTool{{*tool, *size}, true};
    }
    return std::nullopt;
  }
  std::optional<int> tool = words.size() >= 2 ? ToolWord(words[0], length) : std::nullopt;
  if (!tool || length != words[0].size()) {
    return std::nullopt;
  }
  std::optional<double> size = LeadingValue(words[1], length);
  if (!size) {
    return std::nullopt;
  }
  if (double perUnit = MillimetresPerSuffix(words[1].substr(length))) {
    return ReportTool{{*tool, *size * perUnit, perUnit == 1 ? Units::Millimetre : Units::Inch}};
  }
  // Allegro's log: an index with a point ("1."), then the size.
  if (words.size() >= 3 && words[1].ends_with('.') && length == words[1].size()) {
    std::optional<double> allegroSize = LeadingValue(words[2], length);
    if (allegroSize && length == words[2].size()) {
      return ReportTool{{*tool, *allegroSize}, true};
    }
  }
  return std::nullopt;
}

// The output units of sizes without a unit: as the report states them, else millimetres where
// all sizes are small enough for that (drills end near 6.5 mm, and mils start near 4).
Units OutputUnits(const ReportFacts& facts, const std::vector<ReportTool>& tools) {
  constexpr double kLargestMillimetres = 8;
  if (facts.units) {
    return *facts.units;
  }
  for (const ReportTool& tool : tools) {
    if (tool.unitless && tool.size.diameter >= kLargestMillimetres) {
      return Units::Inch;
    }
  }
  return Units::Millimetre;
}

// Allegro's parameter lines: "FORMAT 2.4", "OUTPUT-UNITS ENGLISH", "SUPPRESS-LEAD-ZEROES YES".
void ReadParameterLine(const std::vector<std::string_view>& words, std::string_view line,
                       ReportFacts& facts) {
  if (words.size() < 2) {
    return;
  }
  if (words[0] == "FORMAT") {
    if (std::optional<DigitFormat> format = SingleDigitsFormat(words[1], '.')) {
      facts.format = format;
      facts.formatEvidence = std::string(Trim(line));
    }
  } else if (words[0] == "OUTPUT-UNITS") {
    facts.units = UnitsWord(words[1]);
  } else if (words[0] == "SUPPRESS-LEAD-ZEROES" && words[1] == "YES") {
    facts.zeros = Zeros::Trailing;
  } else if (words[0] == "SUPPRESS-TRAIL-ZEROES" && words[1] == "YES") {
    facts.zeros = Zeros::Leading;
  }
}

// Eagle's "coordinate format 2.5 inch" and "Units : 1/100000 Inch".
void ReadEagleFormat(std::string_view line, ReportFacts& facts) {
  constexpr std::string_view kCoordinateFormat = "COORDINATE FORMAT ";
  if (std::size_t at = line.find(kCoordinateFormat); at != std::string_view::npos) {
    std::string_view rest = line.substr(at + kCoordinateFormat.size());
    if (std::optional<DigitFormat> format = SingleDigitsFormat(rest, '.')) {
      facts.format = format;
      facts.formatEvidence = std::string(Trim(line.substr(at)));
      facts.units = UnitsWord(TrimLeft(rest.substr(3)));
    }
    return;
  }
  std::vector<std::string_view> words = Words(line);
  if (words.size() == 4 && words[0] == "UNITS" && words[1] == ":" && words[2].starts_with("1/1") &&
      words[2].find_first_not_of('0', 3) == std::string_view::npos && !facts.format) {
    facts.format = DigitFormat{0, static_cast<int>(words[2].size() - 3)};
    facts.formatEvidence = std::string(Trim(line));
    facts.units = UnitsWord(words[3]);
  }
}

}  // namespace

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return upper;
}

Statement ReadUnitsLine(std::string_view line) {
  Statement statement;
  line = Trim(line);
  for (std::string_view word : {"INCH", "METRIC", "M72", "M71"}) {
    if (!StartsWithWord(line, word)) {
      continue;
    }
    statement.units = word == "INCH" || word == "M72" ? Units::Inch : Units::Millimetre;
    statement.word = line;
    if (line.size() > word.size() && line[word.size()] != ',') {
      return Statement{};
    }
    ForEachField(line.substr(word.size()), ',', [&](std::string_view field) {
      if (field == "LZ") {
        statement.zeros = Zeros::Leading;
      } else if (field == "TZ") {
        statement.zeros = Zeros::Trailing;
      } else if (std::optional<DigitFormat> format = TemplateFormat(field)) {
        statement.format = format;
      }
    });
    return statement;
  }
  return statement;
}

Statement ReadCommentStatement(std::string_view line) {
  constexpr std::string_view kFileFormat = "FILE_FORMAT=";
  if (std::size_t at = line.find(kFileFormat); at != std::string_view::npos) {
    Statement statement;
    statement.format = SingleDigitsFormat(line.substr(at + kFileFormat.size()), ':');
    statement.word = Trim(line.substr(at));
    return statement;
  }
  if (std::size_t at = line.find("FORMAT={"); at != std::string_view::npos) {
    return BracedFormat(line, at + 7);
  }
  std::string_view text = TrimLeft(line.substr(1));
  if (text.starts_with("FORMAT") && TrimLeft(text.substr(6)).starts_with(':')) {
    return SlashedFormat(line, static_cast<std::size_t>(text.data() - line.data()));
  }
  return Statement{};
}

std::optional<ToolSize> ReadHolesizeComment(std::string_view line) {
  std::vector<std::string_view> words = Words(TrimLeft(line.substr(1)));
  std::size_t length = 0;
  if (words.size() < 5 || words[1] != "HOLESIZE") {
    return std::nullopt;
  }
  std::optional<int> tool = ToolWord(words[0], length);
  std::size_t equals = 2;
  while (equals < words.size() && words[equals] != "=") {
    ++equals;
  }
  if (!tool || equals + 1 >= words.size()) {
    return std::nullopt;
  }
  std::optional<double> size = LeadingValue(words[equals + 1], length);
  for (std::size_t i = equals + 2; size && i < words.size(); ++i) {
    if (words[i] == "MILS" || words[i] == "MM" || words[i] == "INCH") {
      return ToolSize{*tool, *size * MillimetresPerSuffix(words[i]),
                      words[i] == "MM" ? Units::Millimetre : Units::Inch};
    }
  }
  return std::nullopt;
}

ReportFacts ReadReport(std::string_view text) {
  ReportFacts facts;
  std::string upper = UpperCase(text);
  std::vector<ReportTool> tools;
  std::string_view rest = upper;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    std::vector<std::string_view> words = Words(Trim(line));
    ReadParameterLine(words, line, facts);
    ReadEagleFormat(line, facts);
    if (std::optional<ReportTool> tool = ReportToolLine(words)) {
      tools.push_back(*tool);
    }
  }
  // Sizes without a unit: mils in inch reports, millimetres in metric ones.
  const Units outputUnits = OutputUnits(facts, tools);
  for (ReportTool& tool : tools) {
    if (tool.unitless) {
      tool.size.diameter *= outputUnits == Units::Inch ? 0.0254 : 1.0;
      tool.size.given = outputUnits;
    }
    facts.tools.push_back(tool.size);
  }
  return facts;
}

}  // namespace kaltrovin::excellon
