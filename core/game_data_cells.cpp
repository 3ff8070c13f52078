// The cell grammar of the configuration workbook: list cells split at fixed separators.
#include <string>
#include <type_traits>

#include "core/game_data_manager.h"
#include "engine/base/text_pieces.h"
#include "engine/io/number_text.h"

namespace game {

namespace {

using engine::ForEachPiece;
using engine::PieceCount;

// Builds the message with a count from 1: index 1 with the text "x" gives: piece 2 "x" is not a
// whole number. An empty piece gets its own wording, since quoting it would show nothing.
std::string PieceError(size_t index, std::string_view piece, const char* what) {
    if (piece.empty()) return "piece " + std::to_string(index + 1) + " is empty";
    return "piece " + std::to_string(index + 1) + " \"" + std::string(piece) + "\" is not " + what;
}

template <class N>
const char* NumberName() {
    return std::is_floating_point_v<N> ? "a number" : "a whole number";
}

// Parses all pieces or none: for "1_x_3" split at "_", the callback returns false at "x", the walk
// ends and the 1 already read is discarded with the error.
template <class N>
engine::Result<std::vector<N>> Numbers(std::string_view str, std::string_view sep) {
    std::vector<N> out;
    out.reserve(PieceCount(str, sep));
    std::string error;
    ForEachPiece(str, sep, [&](size_t i, std::string_view piece) {
        N value{};
        if (!engine::ParseDecimal(piece, value)) {
            error = PieceError(i, piece, NumberName<N>());
            return false;
        }
        out.push_back(value);
        return true;
    });
    // The error text doubles as the failure flag, which works because PieceError never returns an
    // empty string.
    if (!error.empty()) return engine::Result<std::vector<N>>::Fail(std::move(error));
    return out;
}

// Splits at "+" first and hands each group to Numbers with "_", so "1_2+3" becomes {1, 2} and {3}.
// A bad piece keeps its own message behind the group's number, as in "group 2: piece 1 ...".
template <class N>
engine::Result<std::vector<std::vector<N>>> Groups(std::string_view str) {
    using R = engine::Result<std::vector<std::vector<N>>>;
    std::vector<std::vector<N>> out;
    out.reserve(PieceCount(str, "+"));
    std::string error;
    ForEachPiece(str, "+", [&](size_t g, std::string_view group) {
        auto numbers = Numbers<N>(group, "_");
        if (!numbers) {
            error = "group " + std::to_string(g + 1) + ": " + numbers.error();
            return false;
        }
        out.push_back(std::move(*numbers));
        return true;
    });
    if (!error.empty()) return R::Fail(std::move(error));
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

// Returns a plain vector rather than a Parsed, because any text is a valid piece and the callback
// never stops the walk.
std::vector<std::string> GameDataManager::GetStringArr(std::string_view str,
                                                       std::string_view splitParam) {
    std::vector<std::string> out;
    out.reserve(PieceCount(str, splitParam));
    ForEachPiece(str, splitParam, [&out](size_t, std::string_view piece) {
        out.emplace_back(piece);
        return true;
    });
    return out;
}

// Reads whole numbers and takes only 1 as true, so "1_0_2" split at "_" gives true, false, false.
// Text that is not a whole number fails the cell instead of counting as false.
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

// Reads name and count pairs: "a_5+b_2" gives a = 5 and b = 2. The first bad pair ends the walk,
// and the pairs gathered before it are not returned.
GameDataManager::Parsed<GameDataManager::StrIntDic> GameDataManager::GetStrIntDic(
    std::string_view str) {
    using R = Parsed<StrIntDic>;
    StrIntDic out;
    std::string error;
    ForEachPiece(str, "+", [&](size_t p, std::string_view pair) {
        // Each reason passed in begins with the quote that closes the pair's text, so a new one
        // must do the same.
        auto fail = [&](const char* why) {
            error = "pair " + std::to_string(p + 1) + " \"" + std::string(pair) + why;
            return false;
        };
        const size_t cut = pair.find('_');
        if (cut == std::string_view::npos) return fail("\" has no count");
        // The count is the piece after the first "_", up to the next one.
        std::string_view rest = pair.substr(cut + 1);
        // With no second "_" find gives npos and substr takes the whole rest; for "a_5_9" the
        // count is 5 and the 9 is ignored.
        std::string_view countText = rest.substr(0, rest.find('_'));
        int32_t count = 0;
        if (!engine::ParseDecimal(countText, count))
            return fail("\": the count is not a whole number");
        // A repeated name is refused rather than added up or overwritten, so "a_1+a_2" fails at
        // pair 2.
        if (!out.insert(std::string(pair.substr(0, cut)), count))
            return fail("\": the name repeats an earlier pair");
        return true;
    });
    if (!error.empty()) return R::Fail(std::move(error));
    return out;
}

}  // namespace game
