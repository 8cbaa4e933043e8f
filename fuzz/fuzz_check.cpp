// `kaltrovin check` on drill file, tool table and profile made from one input:
//   profile 0xFF tool table 0xFF drill file
// (a part whose separator is missing is empty), handed to the check from memory: no file is
// written or opened, and the options are built once. Besides what the sanitizers see, every line
// of the JSON report must be one well-formed JSON object, and the status one of the check's.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/check/check_run.h"
#include "cli/common/memory_stream.h"
#include "fuzz/take_part.h"

namespace kaltrovin::fuzz {
namespace {

constexpr char kPartEnd = '\xFF';

// A strict reader of one JSON value, enough to tell well-formed from not.
class JsonValidator {
 public:
  // Keeps only a view, so the text must outlive the validator. at_ is never reset, so one
  // validator checks one text.
  explicit JsonValidator(std::string_view text) : text_(text) {}
  // The final test of at_ rejects anything after the closing brace: "{}x" stops at 1 + 1 = 2 of 3
  // characters and fails.
  bool WholeObject() { return text_.starts_with('{') && Value() && at_ == text_.size(); }

 private:
  // On success at_ stands just past the value. No whitespace is skipped, so {"a":1} passes and
  // {"a": 1} does not.
  bool Value() {
    if (at_ >= text_.size()) {
      return false;
    }
    switch (text_[at_]) {
      case '{':
        return Sequence('}', [this] { return String() && Take(':') && Value(); });
      case '[':
        return Sequence(']', [this] { return Value(); });
      case '"':
        return String();
      default:
        return Number() || Word("true") || Word("false") || Word("null");
    }
  }
  template <typename Element>
  bool Sequence(char close, Element element) {
    // Value has only looked at the opening bracket, so it is stepped over here. After a comma the
    // loop demands another element, which is why "[1,]" fails while "[]" passes.
    ++at_;
    if (Take(close)) {
      return true;
    }
    do {
      if (!element()) {
        return false;
      }
    } while (Take(','));
    return Take(close);
  }
  bool String() {
    if (!Take('"')) {
      return false;
    }
    while (at_ < text_.size()) {
      // Read as unsigned, or bytes from 0x80 up could be negative and fail the control character
      // test below.
      const unsigned char c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') {
        return true;
      }
      if (c < 0x20) {
        return false;
      }
      // Escape takes the character after the backslash, so an escaped quote does not end the
      // string.
      if (c == '\\' && !Escape()) {
        return false;
      }
    }
    return false;
  }
  bool Escape() {
    if (at_ >= text_.size()) {
      return false;
    }
    const char c = text_[at_++];
    if (c != 'u') {
      return std::string_view("\"\\/bfnrt").find(c) != std::string_view::npos;
    }
    // i counts the four hex digits while at_ moves along with it; text that ends early fails
    // before it is read.
    for (int i = 0; i < 4; ++i, ++at_) {
      if (at_ >= text_.size() || !std::isxdigit(static_cast<unsigned char>(text_[at_]))) {
        return false;
      }
    }
    return true;
  }
  bool Number() {
    const std::size_t start = at_;
    while (at_ < text_.size() &&
           std::string_view("-0123456789.eE+").find(text_[at_]) != std::string_view::npos) {
      ++at_;
    }
    // With no character taken at_ has not moved, so Value can go on to try the words at the same
    // place.
    return at_ > start;
  }
  bool Word(std::string_view word) {
    if (!text_.substr(at_).starts_with(word)) {
      return false;
    }
    at_ += word.size();
    return true;
  }
  // Moves at_ only on a match, which lets Sequence test for a bracket or comma without losing its
  // place.
  bool Take(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// The JSON lines of a run, and whether each is valid UTF-8 (UTF-8 is what the report promises).
bool ValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A continuation byte
    // such as 0x80 matches no case and gives 0.
    std::size_t length = c < 0x80         ? 1
                         : (c >> 5) == 6  ? 2
                         : (c >> 4) == 14 ? 3
                         : (c >> 3) == 30 ? 4
                                          : 0;
    // Checked before the loop below, so that text[i + k] stays inside the text when a character is
    // cut off at the end.
    if (length == 0 || i + length > text.size()) {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

// A stream that writes into memory, made once and written from its start for each input.
class MemoryStream {
 public:
  MemoryStream() : stream_(open_memstream(&text_, &size_)) {
    if (!stream_) {
      std::perror("open_memstream");
      __builtin_trap();
    }
  }
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  std::FILE* Rewound() {
    std::rewind(stream_);
    return stream_;
  }
  // What was written since the stream was last rewound.
  std::string_view Text() {
    std::fflush(stream_);
    return {text_, size_};
  }

 private:
  char* text_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* stream_;
};

// The input's three parts under the names the options give them.
class MemorySource final : public check::CheckSource {
 public:
  static constexpr const char* kProfile = "profile.ini";
  static constexpr const char* kTable = "tools.txt";
  static constexpr const char* kDrill = "drill.drl";

  explicit MemorySource(std::string_view input)
      : profile_(TakePart(input, kPartEnd)), table_(TakePart(input, kPartEnd)), drill_(input) {}

  InputContent Read(const std::string& name, std::string_view /*what*/) const override {
    return {std::string(Part(name)), {}};
  }
  File ReadAhead(const std::string& name) const override { return ReadingStream(Part(name)); }

 private:
  std::string_view Part(const std::string& name) const {
    return name == kProfile ? profile_ : name == kTable ? table_ : drill_;
  }

  std::string_view profile_;
  std::string_view table_;
  std::string_view drill_;
};

// The holes a drill file may expand to here: every line kind and finding is reached with a few
// dozen, while repeat codes and slots of a few bytes each would make hundreds of thousands, whose
// reading and checking would take nearly all of the fuzzer's time. A file beyond it meets the
// refusal of the hole limit, which is fuzzed with it.
constexpr std::size_t kMaxHoles = 200;

// The options of "--format=json --max-holes 200 -s profile.ini -t tools.txt drill.drl".
check::CheckOptions Options() {
  check::CheckOptions options;
  options.maxHoles = kMaxHoles;
  options.format = check::OutputFormat::Json;
  options.settings = MemorySource::kProfile;
  options.tools = MemorySource::kTable;
  options.drillFiles = {MemorySource::kDrill};
  return options;
}

}  // namespace
}  // namespace kaltrovin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kaltrovin;
  using namespace kaltrovin::fuzz;
  static const check::CheckOptions options = Options();
  static MemoryStream out;
  static MemoryStream err;
  const MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
  const int status = check::RunCheck(options, source, out.Rewound(), err.Rewound());
  // An input of binary data, or of more holes than the limit, is refused, rightly: that is no
  // failure of check.
  const bool refused =
      status == kExitFileFailed &&
      (err.Text().find(" holds binary data: ") != std::string_view::npos ||
       err.Text().find(excellon::HoleLimitText(kMaxHoles)) != std::string_view::npos);
  if (status != kExitDone && status != kExitMessageShown && !refused) {
    const std::string_view message = err.Text();
    std::fprintf(stderr, "status %d: %.*s\n", status, static_cast<int>(message.size()),
                 message.data());
    __builtin_trap();
  }
  const std::string_view report = out.Text();
  for (std::size_t begin = 0; begin < report.size();) {
    const std::size_t end = report.find('\n', begin);
    if (end == std::string::npos) {
      std::fprintf(stderr, "the report ends without a line break\n");
      __builtin_trap();
    }
    const std::string_view line(report.data() + begin, end - begin);
    if (!ValidUtf8(line) || !JsonValidator(line).WholeObject()) {
      std::fprintf(stderr, "not a JSON object: %.*s\n", static_cast<int>(line.size()), line.data());
      __builtin_trap();
    }
    begin = end + 1;
  }
  return 0;
}
