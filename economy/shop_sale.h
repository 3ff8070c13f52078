#pragma once
// The daily shop's saved entries ("name_count_priceType_discount") and the numbers
// its cells show: prices, discount badges and titles.
#include <cstdint>
#include <optional>
#include <string>

namespace game {

struct SaleEntry {
    std::string name;  // a reward key
    int32_t count = 0;
    std::string priceType;  // "金币", "钻石" or "广告"
    float discount = 1.f;   // 1 is full price
};

// The text kept in the save record; the discount in its shortest form (1, 0.8, 0.75).
std::string FormatSaleEntry(const SaleEntry& entry);
// None unless all four fields are valid: a name, a count of at least 1, one of the
// three price types and a finite discount above 0.
std::optional<SaleEntry> ParseSaleEntry(const std::string& text);
bool IsSalePriceType(const std::string& priceType);

// Truncation toward zero, saturating instead of overflowing; 0 for NaN.
int32_t TruncateToInt(float value);
// truncate(discount x truncate(unitValue x count)) in single precision; 0 for an ad.
int32_t SalePrice(const std::string& priceType, float unitValue, int32_t count, float discount);
// (discount x 10) + "折" below full price, else empty (no badge).
std::string DiscountBadge(float discount);
// The name without its fragment marks.
std::string SaleTitle(const std::string& name);

}  // namespace game
