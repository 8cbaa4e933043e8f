// Numbers as text for people, independent of the C locale.
#pragma once

#include <cstddef>
#include <string>

namespace kaltrovin {

// value with exactly `decimals` digits behind the point, such as "0.400".
std::string DecimalText(double value, int decimals);

// DecimalText appended to out, without a text of its own: the preview writes millions.
void AppendDecimal(std::string& out, double value, int decimals);

// A count with its thousands set apart by commas, such as "999,999".
std::string GroupedCount(std::size_t count);

}  // namespace kaltrovin
