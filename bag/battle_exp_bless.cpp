// The fight's first offer as the battle's save keeps it, and its reading back: a
// resumed battle shows the same three cards at its first level-up.
#include <algorithm>
#include <string_view>

#include "bag/battle_exp_manager.h"
#include "bag/specific_manager.h"
#include "core/game_data_manager.h"
#include "core/number_format.h"
#include "engine/base/log.h"
#include "engine/io/number_text.h"

namespace game {

namespace {

// Writer and reader share this separator. The reader splits at each occurrence, so a field that
// held it would give more than six parts and the entry would be refused.
constexpr std::string_view kFieldSep = "__";
constexpr size_t kFields = 6;
constexpr size_t kOfferEntries = 3;

// Writes the values with "+" between them: two values 1 and 2 give "1+2", and an empty list gives
// an empty string.
template <class T, class Write>
std::string Joined(const std::vector<T>& values, Write write) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += "+";
        out += write(values[i]);
    }
    return out;
}

// Splits at each separator and keeps empty parts, so a trailing separator yields an empty last
// field and an entry without parameters still counts six. The views point into text, which must
// outlive them.
std::vector<std::string_view> Fields(std::string_view text) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t at = text.find(kFieldSep); at != std::string_view::npos;
         at = text.find(kFieldSep, start)) {
        out.push_back(text.substr(start, at - start));
        start = at + kFieldSep.size();
    }
    out.push_back(text.substr(start));
    return out;
}

// An entry of a saved offer, or the reason it is not one.
std::optional<TianfuEntry> ParseEntry(std::string_view text, std::string& why) {
    const std::vector<std::string_view> f = Fields(text);
    if (f.size() != kFields) {
        why = "不是六段";
        return std::nullopt;
    }
    TianfuEntry e;
    // The type is checked first because it chooses the catalogue in which the name is looked up.
    if (!engine::ParseDecimal(f[0], e.type) || (e.type != 0 && e.type != 1)) {
        why = "类型无效";
        return std::nullopt;
    }
    e.name = std::string(f[1]);
    const SpecificManager* traits = SpecificManager::Instance();
    const bool known =
        e.type == 0 ? traits->HasSpecific(e.name) : traits->commomSpNameIndexDic.contains(e.name);
    if (!known) {
        why = "没有这个特性";
        return std::nullopt;
    }
    // Rates index three-element tables elsewhere as rate - 1, so a value outside 1 to 3 is refused
    // here.
    if (!engine::ParseDecimal(f[2], e.rate) || e.rate < 1 || e.rate > 3) {
        why = "品质不在 1 到 3";
        return std::nullopt;
    }
    e.describe = std::string(f[3]);
    // An empty list is written as an empty field.
    if (!f[4].empty()) {
        auto types = GameDataManager::GetIntArr(f[4], "+");
        if (!types) {
            why = "显示类型: " + types.error();
            return std::nullopt;
        }
        e.paramTypes = std::move(*types);
    }
    if (!f[5].empty()) {
        // The empty case is skipped above, so the float parser does not have to accept an empty
        // string; params then stays empty.
        auto params = GameDataManager::GetFloatArr(f[5], "+");
        if (!params) {
            why = "参数: " + params.error();
            return std::nullopt;
        }
        e.params = std::move(*params);
    }
    return e;
}

}  // namespace

void BattleExpManager::SetBlessResult(const std::vector<int32_t>& tianfuTypeList,
                                      const NameList& tianfuNameList,
                                      const std::vector<int32_t>& tianfuRateList,
                                      const NameList& tianfuDescribeList,
                                      const std::vector<std::vector<int32_t>>& tianfuParamTypeList,
                                      const std::vector<std::vector<float>>& tianfuParamList) {
    // The lists run in parallel, one element per entry. The shortest decides how many are written,
    // so no index passes the end of a list.
    const size_t n =
        std::min({tianfuTypeList.size(), tianfuNameList.size(), tianfuRateList.size(),
                  tianfuDescribeList.size(), tianfuParamTypeList.size(), tianfuParamList.size()});
    NameList saved;
    // Type 1, name N, rate 2, description D, display types 0 and 1 and no parameters become
    // "1__N__2__D__0+1__".
    saved.reserve(n);
    const std::string sep(kFieldSep);
    for (size_t i = 0; i < n; ++i)
        saved.push_back(
            std::to_string(tianfuTypeList[i]) + sep + tianfuNameList[i] + sep +
            std::to_string(tianfuRateList[i]) + sep + tianfuDescribeList[i] + sep +
            Joined(tianfuParamTypeList[i], [](int32_t v) { return std::to_string(v); }) + sep +
            Joined(tianfuParamList[i], [](float v) { return numfmt::FloatText(v); }));
    tempBlessResult = std::move(saved);
}

// The offer is read back whole or not at all: one bad entry drops the other two, and OpenTianfuPop
// then makes a new draw. Strings past the third are ignored.
std::optional<std::vector<TianfuEntry>> BattleExpManager::ParseBlessResult(const NameList& saved) {
    if (saved.size() < kOfferEntries) return std::nullopt;
    std::vector<TianfuEntry> offer;
    for (size_t i = 0; i < kOfferEntries; ++i) {
        std::string why;
        std::optional<TianfuEntry> entry = ParseEntry(saved[i], why);
        if (!entry) {
            engine::Log::Warning("存档中的特性选择第 " + std::to_string(i + 1) + " 条无效(" + why +
                                 ")，重新抽取");
            return std::nullopt;
        }
        offer.push_back(std::move(*entry));
    }
    return offer;
}

}  // namespace game
