// Numbers as text for people, independent of the C locale.
#pragma once

#include <string>

namespace kaltrovin {

// value with exactly `decimals` digits behind the point, such as "0.400".
std::string DecimalText(double value, int decimals);

}  // namespace kaltrovin
