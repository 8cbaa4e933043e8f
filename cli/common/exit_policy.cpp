/*
 * Turns what a command found into an exit status and prints the same table as help text. StatusOf
 * looks up a situation's row and raises a warning's 1 to 2 under strict; StatusTally keeps the
 * highest status it was given, so the order of Add calls does not matter. ExitStatusHelp joins the
 * reasons that share a status and has Wrapped break them into lines.
 */
#include "cli/common/exit_policy.h"

namespace kaltrovin {
namespace {

constexpr std::size_t kHelpWidth = 80;
constexpr std::string_view kIndent = "      ";

const StatusRule& RuleOf(Situation situation) {
  for (const StatusRule& rule : kStatusPolicy) {
    if (rule.situation == situation) {
      return rule;
    }
  }
  return kStatusPolicy[0];  // every situation has a row: the policy test holds that
}

// The words wrapped at the help's width, each line behind the indent.
std::string Wrapped(std::string_view words) {
  std::string out;
  std::string line(kIndent);
  while (!words.empty()) {
    const std::size_t end = words.find(' ');
    const std::string_view word = words.substr(0, end);
    // A word too long for the width still gets a line of its own: a line that holds only the
    // indent is not flushed.
    if (line.size() > kIndent.size() && line.size() + 1 + word.size() > kHelpWidth) {
      out += line + "\n";
      line = kIndent;
    }
    line += (line.size() > kIndent.size() ? " " : "") + std::string(word);
    words = end == std::string_view::npos ? std::string_view() : words.substr(end + 1);
  }
  return out + line + "\n";
}

}  // namespace

int StatusOf(Situation situation, bool strict) {
  const int status = RuleOf(situation).status;
  return strict && status == kExitMessageShown ? kExitFileFailed : status;
}

void StatusTally::Add(Situation situation) {
  const int status = StatusOf(situation, strict_);
  // Asks the table's own status, because under strict StatusOf has already turned the 1 into a 2.
  warned_ = warned_ || RuleOf(situation).status == kExitMessageShown;
  status_ = status > status_ ? status : status_;
}

std::string ExitStatusHelp() {
  std::string out =
      "Exit status (the highest of all files counts; under --strict every 1 is a 2,\n"
      "and nothing is written):\n";
  for (int status : {kExitDone, kExitMessageShown, kExitFileFailed, kExitUsage}) {
    std::string when;
    for (const StatusRule& rule : kStatusPolicy) {
      if (rule.status == status) {
        when += (when.empty() ? "" : "; ") + std::string(rule.when);
      }
    }
    std::string number = std::to_string(status);
    std::string text = Wrapped(when);
    // The number replaces as many indent spaces as it takes up, so the text stays in its column: "
    // 64" covers 4 of the 6, "  0" covers 3.
    text.replace(0, number.size() + 2, "  " + number);
    out += text;
  }
  return out;
}

}  // namespace kaltrovin
