#pragma once
// Trait descriptions with their values written in. A description holds "[1]", "[2]",
// ... for the parameters in order; each becomes the value between colour tags, as a
// percentage (x 100) where the parameter's display type is 2.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The colour of the values on the trait cards and in the chosen-trait lists.
inline constexpr std::string_view kSpValueColor = "#3CFF00";

// Every "[i]" for i = 1 to the parameter count becomes "<color=" + color + ">" + value
// + "</color>", the value in the game's default number text (at most 7 significant
// digits, so 0.15 at type 2 reads 15). A parameter without a display type shows as it
// is; placeholders beyond the parameters stay as written.
// Every "[i]" for i = 1 to the count of shown becomes shown[i - 1] as it stands;
// placeholders beyond it stay as written.
std::string FillDescribeValues(std::string_view describe, const std::vector<std::string>& shown);

std::string FillSpecificDescribe(std::string_view describe, const std::vector<int32_t>& paramTypes,
                                 const std::vector<float>& params, std::string_view color);

}  // namespace game
