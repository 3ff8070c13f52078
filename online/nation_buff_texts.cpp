/*
 * Formats buff prizes for display and converts them to and from their compact texts. Writers and
 * parsers mirror each other, with "+" between parts and "_" between list items, so a name must
 * hold no "+" or the part count no longer fits. The slot text and the description both go through
 * TypeAt and Shown, which keeps their percentages in step. Nothing here holds state between calls.
 */
#include "online/nation_buff_texts.h"

#include "core/game_data_manager.h"
#include "core/number_format.h"
#include "engine/io/number_text.h"

namespace game::nationbuff {

namespace {

template <class T>
std::string Joined(const std::vector<T>& list) {
    // The separator goes before every item but the first, so {2, 0} gives "2_0" and an empty list
    // gives an empty text. Floats avoid std::to_string, which would write 0.05 as "0.050000".
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += "_";
        if constexpr (std::is_same_v<T, float>)
            out += engine::ShortestFloatDecimal(list[i]);
        else
            out += std::to_string(list[i]);
    }
    return out;
}

// A number as a text shows it: times 100 for a percentage.
std::string Shown(float value, int32_t type) {
    return numfmt::FloatText(type == 2 ? value * 100 : value);
}

int32_t TypeAt(const std::vector<int32_t>& types, size_t k) {
    // A value without a type counts as type 0, a plain number, so a types list shorter than the
    // values is allowed.
    return k < types.size() ? types[k] : 0;
}

}  // namespace

std::string CandidateText(const Prize& prize) {
    return prize.name + "+" + Joined(prize.values) + "+" + Joined(prize.types);
}

std::optional<Prize> ParseCandidate(const std::string& text) {
    std::vector<std::string> parts = GameDataManager::GetStringArr(text, "+");
    // Exactly three parts and a name are required, but the two lists need not be equally long;
    // TypeAt covers types that are missing.
    if (parts.size() != 3 || parts[0].empty()) return std::nullopt;
    auto values = GameDataManager::GetFloatArr(parts[1], "_");
    auto types = GameDataManager::GetIntArr(parts[2], "_");
    if (!values || !types) return std::nullopt;
    return Prize{parts[0], std::move(*values), std::move(*types)};
}

std::string ShowValueText(int32_t symbol, int32_t showIndex, const std::vector<float>& values,
                          const std::vector<int32_t>& types) {
    std::string sign = symbol == 1 ? "-" : symbol == 2 ? "x" : "+";
    // The test for below 1 comes first, because a negative index converted to size_t would turn
    // into a huge number. Symbol 1, index 1, value 0.25 and type 2 give "-25%".
    if (showIndex < 1 || static_cast<size_t>(showIndex) > values.size()) return sign;
    const size_t k = static_cast<size_t>(showIndex - 1);
    const int32_t type = TypeAt(types, k);
    return sign + Shown(values[k], type) + (type == 2 ? "%" : "");
}

std::string ContentText(const std::string& describe, const std::vector<float>& values,
                        const std::vector<int32_t>& types) {
    std::string out = describe;
    for (size_t k = 0; k < values.size(); ++k) {
        // Markers count from 1, and the closing bracket keeps "[1]" from matching inside "[10]".
        const std::string marker = "[" + std::to_string(k + 1) + "]";
        // No "%" is added here, unlike in ShowValueText, so a description has to carry its own:
        // "[1]%" with 0.25 of type 2 shows a coloured 25 followed by "%".
        const std::string value =
            "<color=#F036C4>" + Shown(values[k], TypeAt(types, k)) + "</color>";
        // The search resumes behind the inserted text, so a replacement is not scanned again for
        // the same marker.
        for (size_t at = out.find(marker); at != std::string::npos;
             at = out.find(marker, at + value.size()))
            out.replace(at, marker.size(), value);
    }
    return out;
}

std::string BagBuffText(const std::string& name, const std::vector<float>& values) {
    return name + "+" + Joined(values);
}

std::optional<Prize> ParseBagBuff(const std::string& text) {
    std::vector<std::string> parts = GameDataManager::GetStringArr(text, "+");
    if (parts.size() != 2 || parts[0].empty()) return std::nullopt;
    auto values = GameDataManager::GetFloatArr(parts[1], "_");
    if (!values) return std::nullopt;
    // The saved text carries no types, so the list stays empty and TypeAt would treat each value
    // as a plain number.
    return Prize{parts[0], std::move(*values), {}};
}

}  // namespace game::nationbuff
