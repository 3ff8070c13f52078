// The cell grammar of the configuration workbook: list cells split at fixed separators.
#include <string>
#include <type_traits>

#include "core/game_data_manager.h"
#include "engine/io/number_text.h"

namespace game {

namespace {

// Every piece between separators, empty ones included; an empty separator keeps the
// text whole.
std::vector<std::string_view> Split(std::string_view str, std::string_view sep) {
    std::vector<std::string_view> pieces;
    if (sep.empty()) {
        pieces.push_back(str);
        return pieces;
    }
    size_t start = 0;
    for (size_t at = str.find(sep); at != std::string_view::npos; at = str.find(sep, start)) {
        pieces.push_back(str.substr(start, at - start));
        start = at + sep.size();
    }
    pieces.push_back(str.substr(start));
    return pieces;
}

std::string PieceError(size_t index, std::string_view piece, const char* what) {
    if (piece.empty()) return "piece " + std::to_string(index + 1) + " is empty";
    return "piece " + std::to_string(index + 1) + " \"" + std::string(piece) + "\" is not " + what;
}

template <class N>
const char* NumberName() {
    return std::is_floating_point_v<N> ? "a number" : "a whole number";
}

template <class N>
engine::Result<std::vector<N>> Numbers(std::string_view str, std::string_view sep) {
    std::vector<N> out;
    const auto pieces = Split(str, sep);
    out.reserve(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        N value{};
        if (!engine::ParseDecimal(pieces[i], value))
            return engine::Result<std::vector<N>>::Fail(PieceError(i, pieces[i], NumberName<N>()));
        out.push_back(value);
    }
    return out;
}

template <class N>
engine::Result<std::vector<std::vector<N>>> Groups(std::string_view str) {
    using R = engine::Result<std::vector<std::vector<N>>>;
    std::vector<std::vector<N>> out;
    const auto groups = Split(str, "+");
    out.reserve(groups.size());
    for (size_t g = 0; g < groups.size(); ++g) {
        auto numbers = Numbers<N>(groups[g], "_");
        if (!numbers) return R::Fail("group " + std::to_string(g + 1) + ": " + numbers.error());
        out.push_back(std::move(*numbers));
    }
    return out;
}

}  // namespace

GameDataManager::Parsed<std::vector<int32_t>> GameDataManager::GetIntArr(
    std::string_view str, std::string_view splitParam) {
    return Numbers<int32_t>(str, splitParam);
}

GameDataManager::Parsed<std::vector<float>> GameDataManager::GetFloatArr(
    std::string_view str, std::string_view splitParam) {
    return Numbers<float>(str, splitParam);
}

std::vector<std::string> GameDataManager::GetStringArr(std::string_view str,
                                                       std::string_view splitParam) {
    std::vector<std::string> out;
    for (std::string_view piece : Split(str, splitParam)) out.emplace_back(piece);
    return out;
}

GameDataManager::Parsed<std::vector<bool>> GameDataManager::GetBoolArr(
    std::string_view str, std::string_view splitParam) {
    auto numbers = Numbers<int32_t>(str, splitParam);
    if (!numbers) return Parsed<std::vector<bool>>::Fail(numbers.error());
    std::vector<bool> out;
    out.reserve(numbers->size());
    for (int32_t n : *numbers) out.push_back(n == 1);
    return out;
}

GameDataManager::Parsed<std::vector<std::vector<int32_t>>> GameDataManager::GetIntListArr(
    std::string_view str) {
    return Groups<int32_t>(str);
}

GameDataManager::Parsed<std::vector<std::vector<float>>> GameDataManager::GetFloatListArr(
    std::string_view str) {
    return Groups<float>(str);
}

GameDataManager::Parsed<GameDataManager::StrIntDic> GameDataManager::GetStrIntDic(
    std::string_view str) {
    using R = Parsed<StrIntDic>;
    StrIntDic out;
    const auto pairs = Split(str, "+");
    for (size_t p = 0; p < pairs.size(); ++p) {
        const std::string where = "pair " + std::to_string(p + 1) + " \"" + std::string(pairs[p]);
        const auto pieces = Split(pairs[p], "_");
        if (pieces.size() < 2) return R::Fail(where + "\" has no count");
        int32_t count = 0;
        if (!engine::ParseDecimal(pieces[1], count))
            return R::Fail(where + "\": the count is not a whole number");
        if (!out.insert(std::string(pieces[0]), count))
            return R::Fail(where + "\": the name repeats an earlier pair");
    }
    return out;
}

}  // namespace game
