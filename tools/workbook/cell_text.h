#pragma once

// How a source cell's text goes into the workbook: a plain decimal number is written as
// a number cell, anything else as text. The game's readers convert a number cell to
// text, integer or float, and list cells ("1_2_3") stay text.

#include <optional>
#include <string_view>

namespace tools {

// The value of a plain decimal: an optional "-", digits without a leading zero (a lone
// "0" is fine), and optionally "." with at least one digit. Everything else, such as
// "+1", "01", "1e3", " 1" or "1.", is text and gives nothing.
std::optional<double> PlainNumber(std::string_view text);

}  // namespace tools
