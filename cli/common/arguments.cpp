/*
 * Scans an argument list against a table of options and calls back for each option and operand, up
 * to the first usage error. Scan sorts each argument by its form, LongOption and ShortOptions look
 * the option up, and Apply finds its value and runs its action. Scan and Apply share the position
 * next_, which is how an option consumes the argument behind it. Errors travel as optional
 * strings, with nullopt for success. The stored actions write through references, so their targets
 * must outlive the scan.
 */
#include "cli/common/arguments.h"

#include <algorithm>
#include <charconv>
#include <numeric>

namespace kaltrovin {
namespace {

// The long option that an unknown one was most likely meant to be.
const OptionSpec* NearestLongOption(std::span<const OptionSpec> options, std::string_view name) {
  std::vector<std::string_view> names;
  for (const OptionSpec& option : options) {
    names.push_back(option.longName);
  }
  std::optional<std::size_t> nearest = NearestName(names, name);
  // names was filled in the order of options, so an index into one fits the other.
  return nearest ? &options[*nearest] : nullptr;
}

std::string UnknownOption(std::span<const OptionSpec> options, std::string_view name) {
  std::string error = "unknown option " + QuotedArgument(name);
  if (const OptionSpec* nearest = NearestLongOption(options, name)) {
    error += "; did you mean " + std::string(nearest->longName) + "?";
  }
  return error;
}

const OptionSpec* FindShort(std::span<const OptionSpec> options, char letter) {
  for (const OptionSpec& option : options) {
    // The size test comes first: an option with only a long form has an empty shortName, which has
    // no character at index 1.
    if (option.shortName.size() == 2 && option.shortName[1] == letter) {
      return &option;
    }
  }
  return nullptr;
}

// The long option that name is, or is the only one to begin: "--prev" for "--preview". Sets
// error where name is unknown or begins several.
const OptionSpec* FindLong(std::span<const OptionSpec> options, std::string_view name,
                           std::optional<std::string>& error) {
  std::vector<const OptionSpec*> begun;
  for (const OptionSpec& option : options) {
    // An exact match wins at once, even over beginnings already collected. With "--tool" and
    // "--tools" both in a table, "--tool" would not be ambiguous, whichever stands first.
    if (name == option.longName) {
      return &option;
    }
    if (option.longName.starts_with(name)) {
      begun.push_back(&option);
    }
  }
  if (begun.size() == 1) {
    return begun.front();
  }
  if (begun.empty()) {
    error = UnknownOption(options, name);
    return nullptr;
  }
  std::string named;
  for (const OptionSpec* option : begun) {
    named += (named.empty() ? "" : ", ") + std::string(option->longName);
  }
  error = "option " + QuotedArgument(name) + " is ambiguous: " + named;
  return nullptr;
}

// One scan of the arguments, its position kept between the options it meets.
class Scanner {
 public:
  Scanner(const std::vector<std::string_view>& args, std::span<const OptionSpec> options)
      : args_(args), options_(options) {}

  std::optional<std::string> Scan(const std::function<void(std::string_view)>& onOperand) {
    bool optionsEnded = false;
    for (next_ = 0; next_ < args_.size();) {
      // The position moves on before the argument is handled, so Apply finds the following one at
      // next_.
      std::string_view arg = args_[next_++];
      std::optional<std::string> error;
      // Testing optionsEnded first makes everything behind "--" an operand, a second "--"
      // included. An empty argument is an operand as well.
      if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
        onOperand(arg);
      } else if (arg == "--") {
        optionsEnded = true;
      } else if (arg.starts_with("--")) {
        error = LongOption(arg);
      } else {
        error = ShortOptions(arg);
      }
      if (error) {
        return error;
      }
    }
    return std::nullopt;
  }

 private:
  // "--name", "--name=value" or "--name value"; name may be an unambiguous beginning.
  std::optional<std::string> LongOption(std::string_view arg) {
    std::optional<std::string_view> value;
    // Only the first '=' splits, so "--tools=a=b" has the value "a=b". "--tools=" gives a value
    // that is empty but present, which keeps Apply from taking the next argument.
    if (std::size_t equals = arg.find('='); equals != arg.npos) {
      value = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
    }
    std::optional<std::string> error;
    const OptionSpec* option = FindLong(options_, arg, error);
    if (!option) {
      return error;
    }
    if (option->valueName.empty() && value) {
      return "option " + QuotedArgument(option->longName) + " takes no value";
    }
    return Apply(*option, option->longName, value);
  }

  // "-q", bundled flags "-qt FILE", and a value attached to its letter: "-tFILE". A single dash
  // before a whole long name ("-tools") is taken for the long option mistyped.
  std::optional<std::string> ShortOptions(std::string_view arg) {
    for (const OptionSpec& option : options_) {
      // Without this test "-tools" would be read as "-t" with the value "ools". The test needs
      // long names that start with two dashes, as substr(2) cuts these off.
      if (arg.size() > 2 && arg.substr(1) == option.longName.substr(2)) {
        return UnknownOption(options_, arg);
      }
    }
    for (std::size_t at = 1; at < arg.size(); ++at) {
      const OptionSpec* option = FindShort(options_, arg[at]);
      if (!option) {
        std::string error = UnknownOption(options_, "-" + std::string(1, arg[at]));
        // From the second letter on, the whole bundle is quoted too: "-qx" with an unknown x gives
        // "unknown option '-x' in '-qx'".
        return at == 1 ? error : error + " in " + QuotedArgument(arg);
      }
      // An option with a value ends the bundle, as the rest of the argument is that value. In "-qt
      // FILE" nothing follows the t, so attached stays unset and Apply takes "FILE".
      if (!option->valueName.empty()) {
        std::optional<std::string_view> attached;
        if (at + 1 < arg.size()) {
          attached = arg.substr(at + 1);
        }
        return Apply(*option, option->shortName, attached);
      }
      if (std::optional<std::string> error = option->action("")) {
        return error;
      }
    }
    return std::nullopt;
  }

  // Calls the option's action with its value: the one given, or for an option that takes one,
  // the next argument.
  std::optional<std::string> Apply(const OptionSpec& option, std::string_view shown,
                                   std::optional<std::string_view> value) {
    if (!option.valueName.empty() && !value) {
      if (next_ == args_.size()) {
        return "option " + QuotedArgument(shown) + " needs " + std::string(option.valueName);
      }
      // The next argument is taken as it stands, even if it starts with '-' or is "--".
      value = args_[next_++];
    }
    return option.action(value.value_or(""));
  }

  // Held by reference, so the caller's vector has to live until Scan returns.
  const std::vector<std::string_view>& args_;
  std::span<const OptionSpec> options_;
  std::size_t next_ = 0;
};

}  // namespace

// Short names are too short to guess from.
std::optional<std::size_t> NearestName(std::span<const std::string_view> names,
                                       std::string_view name) {
  // For an empty name or one of dashes only, the search returns npos. std::min turns that into the
  // size, so no letters are counted and the name is refused below.
  const std::size_t dashes = std::min(name.find_first_not_of('-'), name.size());
  if (name.size() - dashes < 3) {
    return std::nullopt;
  }
  std::optional<std::size_t> nearest;
  std::size_t nearestDistance = 3;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::size_t distance = EditDistance(name, names[i]);
    // Starting from 3, the strict comparison admits at most two edits, and among equals the
    // earlier name stays. "--tols" is 1 edit from "--tools", and 2 < 5 accepts it; "--axy" is 2
    // edits from "--abc", and 4 < 3 refuses it.
    if (distance < nearestDistance && 2 * distance < names[i].size() - dashes) {
      nearest = i;
      nearestDistance = distance;
    }
  }
  return nearest;
}

std::size_t EditDistance(std::string_view a, std::string_view b) {
  // One row of the distance table is enough: after round i, row[j] is the distance from the first
  // i characters of a to the first j of b. At the start i is 0, so row[j] is j insertions.
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // diagonal still holds the previous round's row[j - 1], which this round has already
      // overwritten. For "ab" and "b" the row goes from 0 1 to 1 1 to 2 1, so the distance is 1.
      std::size_t replaced = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
      diagonal = row[j];
      row[j] = std::min({replaced, row[j] + 1, row[j - 1] + 1});
    }
  }
  return row[b.size()];
}

std::optional<std::string> ScanArguments(const std::vector<std::string_view>& args,
                                         std::span<const OptionSpec> options,
                                         const std::function<void(std::string_view)>& onOperand) {
  return Scanner(args, options).Scan(onOperand);
}

OptionAction StoreValue(std::optional<std::string>& target) {
  return [&target](std::string_view value) {
    target = std::string(value);
    return std::optional<std::string>();
  };
}

OptionAction SetFlag(bool& flag) {
  return [&flag](std::string_view /*value*/) {
    flag = true;
    return std::optional<std::string>();
  };
}

OptionAction StoreCount(std::string_view option, std::size_t& target) {
  // option is captured as a view, so its characters must live as long as the action.
  return [option, &target](std::string_view value) -> std::optional<std::string> {
    std::size_t count = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
    // from_chars accepts no sign or leading space here, and reports empty or too large input as an
    // error. The test of end refuses "12x", where it stops after the 12. target keeps its old
    // value in each of these cases.
    if (error != std::errc() || end != value.data() + value.size() || count == 0) {
      return std::string(option) + " takes a whole number above 0, not " + QuotedArgument(value);
    }
    target = count;
    return std::nullopt;
  };
}

std::string QuotedArgument(std::string_view text) {
  return "'" + std::string(text) + "'";
}

std::string UsageMessage(std::string_view command, std::string_view usage, std::string_view fault) {
  std::string message;
  if (!fault.empty()) {
    message = std::string(command) + ": " + std::string(fault) + "\n";
  }
  // usage must end with its own line break, as the next sentence follows directly.
  return message + std::string(usage) + "Run '" + std::string(command) +
         " --help' for the options.\n";
}

}  // namespace kaltrovin
