#include "cli/common/arguments.h"

#include <algorithm>
#include <charconv>
#include <numeric>

namespace kaltrovin {
namespace {

// The long option that an unknown one was most likely meant to be: one it begins ("--out"), or
// one at most two edits away and fewer than half its letters. Short options are too short to
// guess from.
const OptionSpec* NearestLongOption(std::span<const OptionSpec> options, std::string_view name) {
  if (name.size() < 3) {
    return nullptr;
  }
  const OptionSpec* nearest = nullptr;
  std::size_t nearestDistance = 3;
  for (const OptionSpec& option : options) {
    std::size_t distance =
        option.longName.starts_with(name) ? 1 : EditDistance(name, option.longName);
    if (distance < nearestDistance && 2 * distance < option.longName.size() - 2) {
      nearest = &option;
      nearestDistance = distance;
    }
  }
  return nearest;
}

std::string UnknownOption(std::span<const OptionSpec> options, std::string_view name) {
  std::string error = "unknown option " + QuotedArgument(name);
  if (const OptionSpec* nearest = NearestLongOption(options, name)) {
    error += "; did you mean " + std::string(nearest->longName) + "?";
  }
  return error;
}

const OptionSpec* FindOption(std::span<const OptionSpec> options, std::string_view name) {
  for (const OptionSpec& option : options) {
    if (name == option.longName || (!option.shortName.empty() && name == option.shortName)) {
      return &option;
    }
  }
  return nullptr;
}

}  // namespace

std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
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
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
      onOperand(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::optional<std::string_view> value;
    if (std::size_t equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
      value = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
    }
    const OptionSpec* option = FindOption(options, arg);
    if (!option) {
      return UnknownOption(options, arg);
    }
    if (option->valueName.empty() && value) {
      return "option " + QuotedArgument(arg) + " takes no value";
    }
    if (!option->valueName.empty() && !value) {
      if (i + 1 == args.size()) {
        return "option " + QuotedArgument(arg) + " needs " + std::string(option->valueName);
      }
      value = args[++i];
    }
    if (std::optional<std::string> error = option->action(value.value_or(""))) {
      return error;
    }
  }
  return std::nullopt;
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
  return [option, &target](std::string_view value) -> std::optional<std::string> {
    std::size_t count = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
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
  return message + std::string(usage) + "Run '" + std::string(command) +
         " --help' for the options.\n";
}

}  // namespace kaltrovin
