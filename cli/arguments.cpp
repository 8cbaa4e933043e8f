/*
 * Walks the arguments once, left to right, handing operands to a callback and option values to the
 * actions in the caller's table. The first error text ends the scan; nullopt means success.
 * Whatever was handled before an error keeps its effect.
 */
#include "cli/arguments.h"

namespace kaltrovin {
namespace {

const OptionSpec* FindOption(std::span<const OptionSpec> options, std::string_view name) {
  for (const OptionSpec& option : options) {
    if (name == option.longName || (!option.shortName.empty() && name == option.shortName)) {
      return &option;
    }
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> ScanArguments(const std::vector<std::string_view>& args,
                                         std::span<const OptionSpec> options,
                                         const std::function<void(std::string_view)>& onOperand) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // An empty argument is an operand too, as is everything behind "--".
    if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
      onOperand(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::optional<std::string_view> value;
    // Splits at the first "=": "--tools=a=b" gives "--tools" and "a=b", while "-t=a" is looked up
    // whole.
    if (std::size_t equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
      value = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
    }
    const OptionSpec* option = FindOption(options, arg);
    if (!option) {
      return "unknown option " + QuotedArgument(arg);
    }
    // Refuses even "--list=", since an empty value still counts as given.
    if (option->valueName.empty() && value) {
      return "option " + QuotedArgument(arg) + " takes no value";
    }
    if (!option->valueName.empty() && !value) {
      if (i + 1 == args.size()) {
        return "option " + QuotedArgument(arg) + " needs " + std::string(option->valueName);
      }
      // Takes the next argument whatever it looks like: "-t --list" stores "--list".
      value = args[++i];
    }
    if (std::optional<std::string> error = option->action(value.value_or(""))) {
      return error;
    }
  }
  return std::nullopt;
}

// The action holds a reference, so target must outlive it; a repeated option overwrites the
// earlier value.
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

std::string QuotedArgument(std::string_view text) {
  return "'" + std::string(text) + "'";
}

}  // namespace kaltrovin
