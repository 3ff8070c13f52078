#pragma once
// Texts cut at a separator in place, with no list of pieces in between: the cell
// grammars of the configuration workbook read every list cell this way.
//   engine::ForEachPiece("1_2_3", "_", [](size_t i, std::string_view piece) { ...; return true; });
#include <algorithm>
#include <cstddef>
#include <string_view>

namespace engine {

// Calls visit(index, piece) for every piece between separators, empty ones included,
// until it returns false; an empty separator keeps the text whole. Returns the number
// of pieces visited.
template <class Visit>
size_t ForEachPiece(std::string_view text, std::string_view sep, Visit&& visit) {
    if (sep.empty()) return visit(size_t{0}, text) ? 1 : 0;
    size_t index = 0;
    if (sep.size() == 1) {
        // Pieces are short: a plain loop beats a library search per piece.
        const char cut = sep[0];
        const char* start = text.data();
        const char* const end = start + text.size();
        for (const char* p = start;; ++p) {
            if (p != end && *p != cut) continue;
            const bool more =
                visit(index++, std::string_view(start, static_cast<size_t>(p - start)));
            if (p == end || !more) return index;
            start = p + 1;
        }
    }
    size_t start = 0;
    for (size_t at = text.find(sep); at != std::string_view::npos; at = text.find(sep, start)) {
        if (!visit(index++, text.substr(start, at - start))) return index;
        start = at + sep.size();
    }
    visit(index++, text.substr(start));
    return index;
}

// How many pieces ForEachPiece visits when every visit goes on.
inline size_t PieceCount(std::string_view text, std::string_view sep) {
    if (sep.empty()) return 1;
    if (sep.size() == 1)
        return 1 + static_cast<size_t>(std::count(text.begin(), text.end(), sep[0]));
    size_t n = 1;
    for (size_t at = text.find(sep); at != std::string_view::npos;
         at = text.find(sep, at + sep.size()))
        ++n;
    return n;
}

}  // namespace engine
