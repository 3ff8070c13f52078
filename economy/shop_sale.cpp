/*
 * Turns daily-shop entries into save text and back, and works out the prices, badges and titles
 * shown for them. FormatSaleEntry and ParseSaleEntry must agree on field order and separator, or
 * saved entries stop loading. The functions keep no state between calls.
 */
#include "economy/shop_sale.h"

#include <cmath>
#include <limits>

#include "core/number_format.h"
#include "engine/io/number_text.h"

namespace game {

namespace {

// Searches from the start after every removal, so a mark formed by the joined remains goes too.
// The mark must not be empty, or the loop would never end.
void EraseAll(std::string& text, const std::string& mark) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
        text.erase(at, mark.size());
}

}  // namespace

int32_t TruncateToInt(float value) {
    if (!std::isfinite(value)) return 0;
    // The int32 maximum rounds up to 2147483648 as a float, so >= catches every value the cast
    // below could not hold. Infinities never get here; they give 0 above.
    if (value >= static_cast<float>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<float>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

bool IsSalePriceType(const std::string& priceType) {
    return priceType == "金币" || priceType == "钻石" || priceType == "广告";
}

std::string FormatSaleEntry(const SaleEntry& entry) {
    return entry.name + "_" + std::to_string(entry.count) + "_" + entry.priceType + "_" +
           numfmt::FloatText(entry.discount);
}

// Splitting from the right lets a name contain underscores: "a_b_3_金币_0.8" gives the name "a_b",
// count 3, price type "金币" and discount 0.8.
std::optional<SaleEntry> ParseSaleEntry(const std::string& text) {
    // The last three fields are fixed; the name is whatever stands before them.
    size_t third = text.rfind('_');
    // Position 0 is refused as well, because third - 1 would wrap around and restart the search
    // from the end.
    if (third == std::string::npos || third == 0) return std::nullopt;
    size_t second = text.rfind('_', third - 1);
    if (second == std::string::npos || second == 0) return std::nullopt;
    size_t first = text.rfind('_', second - 1);
    if (first == std::string::npos || first == 0) return std::nullopt;
    SaleEntry entry;
    entry.name = text.substr(0, first);
    entry.priceType = text.substr(second + 1, third - second - 1);
    std::string_view view(text);
    if (!engine::ParseDecimal(view.substr(first + 1, second - first - 1), entry.count) ||
        entry.count < 1)
        return std::nullopt;
    if (!IsSalePriceType(entry.priceType)) return std::nullopt;
    // Written as a negated comparison so that NaN is rejected too.
    if (!engine::ParseDecimal(view.substr(third + 1), entry.discount) || !(entry.discount > 0.f))
        return std::nullopt;
    return entry;
}

int32_t SalePrice(const std::string& priceType, float unitValue, int32_t count, float discount) {
    if (priceType == "广告") return 0;
    // The full price is cut to a whole number before the discount: 0.5 x 11 becomes 5, and 0.75 of
    // that is 3.75, so 3.
    const int32_t full = TruncateToInt(unitValue * static_cast<float>(count));
    return TruncateToInt(discount * static_cast<float>(full));
}

std::string DiscountBadge(float discount) {
    if (!(discount < 1.f)) return {};
    // The badge gives the tenths of the full price still to pay, so 0.75 becomes "7.5折".
    return numfmt::FloatText(discount * 10.f) + "折";
}

std::string SaleTitle(const std::string& name) {
    std::string title = name;
    EraseAll(title, "[角色碎片]");
    EraseAll(title, "[碎片]");
    return title;
}

}  // namespace game
