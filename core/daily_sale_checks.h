/*
 * Tests parsed shop data against what the shop can handle and reports the first misfit through
 * SheetReader::Fail. Every check asks s.ok() before it reports, so an earlier failure is kept and
 * the checks can be called one after another. The data must already be read, since these functions
 * only compare values and take row and column just to name the cell.
 */
#pragma once
// Checks of the shop's sheets as the workbook loads: every daily-shop item type is one
// the buy pop-up can give, its paired lists match, and the draw boxes and levels fit
// the sheet's layout. Each failure names its cell and stops the start-up.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/sheet_reader.h"
#include "economy/shop_tables.h"

namespace game {

namespace detail {

// Accepts an exact kind from the list, or a name holding a fragment marker anywhere. Both markers
// are searched for because "[角色碎片]" does not contain "[碎片]": its bracket is followed by other
// characters.
inline bool IsGrantableSaleType(const std::string& type) {
    static const char* const kKinds[] = {"金币",
                                         "钻石",
                                         "体力",
                                         "免广告券礼盒",
                                         "普通随机碎片",
                                         "高级随机碎片",
                                         "稀有随机碎片",
                                         "普通固定碎片",
                                         "高级固定碎片",
                                         "稀有固定碎片",
                                         "普通固定角色碎片",
                                         "高级固定角色碎片",
                                         "稀有固定角色碎片"};
    for (const char* kind : kKinds)
        if (type == kind) return true;
    return type.find("[碎片]") != std::string::npos || type.find("[角色碎片]") != std::string::npos;
}

// Takes the row of the values and blames the one below, where the weights stand. An empty value
// list fails too, as nothing could be drawn from it.
template <class V>
void RequirePaired(SheetReader& s, const std::vector<V>& values, const std::vector<float>& weights,
                   size_t row, size_t column) {
    if (s.ok() && (values.empty() || values.size() != weights.size()))
        s.Fail(row + 1, column, "needs one weight per value of the row above");
}

}  // namespace detail

// Slot block starting at row `at` (its type count).
inline void RequireDailySaleSlot(SheetReader& s, const dailySaleData& d, size_t at) {
    // Rows count from the block's start: with at = 10, types are in row 11, counts in 13, price
    // types in 15 and discounts in 17, each list with its weights one row below. Item j sits in
    // column j + 1. The per-item lists must be at least as long as saleType, as they are indexed
    // without a check.
    for (size_t j = 0; s.ok() && j < d.saleType.size(); ++j) {
        const size_t column = j + 1;
        const std::string& type = d.saleType[j];
        if (!detail::IsGrantableSaleType(type))
            s.Fail(at + 1, column, "is not an item the daily shop can give");
        detail::RequirePaired(s, d.saleCountList[j], d.saleCountWeightList[j], at + 3, column);
        detail::RequirePaired(s, d.salePriceTypeList[j], d.salePriceTypeWeightList[j], at + 5,
                              column);
        detail::RequirePaired(s, d.saleDiscountList[j], d.saleDiscountWeightList[j], at + 7,
                              column);
        if (!s.ok()) return;
        for (int32_t count : d.saleCountList[j]) {
            if (count < 1) s.Fail(at + 3, column, "needs counts of 1 or more");
            // A pack key opens one pack whatever its count.
            else if (type == "免广告券礼盒" && count != 1)
                s.Fail(at + 3, column, "needs a count of 1 for 免广告券礼盒");
            if (!s.ok()) return;
        }
        for (const std::string& price : d.salePriceTypeList[j])
            if (s.ok() && price != "金币" && price != "钻石" && price != "广告")
                s.Fail(at + 5, column, "needs price types 金币, 钻石 or 广告");
        // Written as a negated test so that NaN, which fails every comparison, is refused;
        // isfinite then catches infinity, which is above 0.
        for (float discount : d.saleDiscountList[j])
            if (s.ok() && !(discount > 0 && std::isfinite(discount)))
                s.Fail(at + 7, column, "needs discounts above 0");
    }
}

inline void RequireBoxCount(SheetReader& s, int32_t boxCount) {
    if (s.ok() && boxCount < 2) s.Fail(0, 1, "needs the two boxes, normal and advanced");
}

// Ten levels fill rows 4 to 13; an eleventh would run into row 14.
inline void RequireDrawLevelCount(SheetReader& s, int32_t levelCount) {
    // The contents rows 4 .. 4+N-1 end above row 14.
    if (s.ok() && (levelCount < 1 || levelCount > 10)) s.Fail(14, 1, "needs 1 to 10 draw levels");
}

inline void RequireDrawContents(SheetReader& s, const std::vector<int32_t>& contents, size_t row,
                                size_t column) {
    if (s.ok() && contents.size() != 4)
        s.Fail(row, column, "needs four numbers: gold, then fragments of quality 1, 2 and 3");
}

// Level l is stored in column l + 1, so a bad first entry is reported at column 1.
inline void RequireDrawLevelNeeds(SheetReader& s, const std::vector<int32_t>& needs) {
    for (size_t l = 0; s.ok() && l < needs.size(); ++l)
        if (needs[l] < 1) s.Fail(16, l + 1, "needs an experience of 1 or more");
}

}  // namespace game
