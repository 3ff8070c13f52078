#pragma once
// Reads the cells of one configuration sheet for a loader. The first failure (a
// missing sheet, a cell outside the sheet, a cell that does not convert, a list piece
// that is no number) is written once into the loader's error, naming the sheet, the
// row, the column and the cell text; every read after it returns a zero value, so a
// loader reads straight through and tests ok() once before calling its receiver.
//   SheetReader s(book, "怪物", error);
//   for (size_t c = 1; s.More(c, s.Count()); ++c) names.push_back(s.Text(2, c));
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/ordered_map.h"
#include "engine/io/workbook.h"

namespace game {

class SheetReader {
  public:
    SheetReader(const engine::Workbook& book, std::string_view sheet, std::string& error);

    bool ok() const { return error_.empty(); }
    // The record count in (row 0, column 1), read once.
    int32_t Count();
    // Whether record column `column` (from 1) is within `count` and nothing failed.
    bool More(size_t column, int32_t count) const {
        return ok() && count > 0 && column <= static_cast<size_t>(count);
    }

    int32_t Int(size_t row, size_t column);
    float Float(size_t row, size_t column);
    std::string Text(size_t row, size_t column);
    bool Flag(size_t row, size_t column) { return Int(row, column) == 1; }

    std::vector<int32_t> IntArr(size_t row, size_t column, std::string_view sep = "_");
    std::vector<float> FloatArr(size_t row, size_t column, std::string_view sep = "_");
    std::vector<std::string> StringArr(size_t row, size_t column, std::string_view sep);
    std::vector<bool> BoolArr(size_t row, size_t column, std::string_view sep);
    std::vector<std::vector<int32_t>> IntListArr(size_t row, size_t column);
    std::vector<std::vector<float>> FloatListArr(size_t row, size_t column);
    engine::OrderedMap<std::string, int32_t> StrIntDic(size_t row, size_t column);
    // A list of at least `count` integers joined by "_" (map pairs such as "1_3").
    std::vector<int32_t> IntArrOf(size_t row, size_t column, size_t count);

    // Records the error at a cell: its place, its text, then why.
    void Fail(size_t row, size_t column, std::string_view why);
    // Keys read from one row, key i in column firstColumn + i: a key met a second time
    // is the error, at the cell of that second record.
    template <class K>
    void RequireUnique(const std::vector<K>& keys, size_t row, size_t firstColumn = 1) {
        std::unordered_map<K, size_t> first;
        for (size_t i = 0; i < keys.size() && ok(); ++i) {
            auto [at, added] = first.emplace(keys[i], i);
            if (!added)
                Fail(row, firstColumn + i,
                     "repeats the key of column " + std::to_string(firstColumn + at->second));
        }
    }

  private:
    template <class T, class Parse>
    T ParseText(size_t row, size_t column, Parse parse);
    void Take(const std::string& error);

    const engine::WorkbookSheet* sheet_ = nullptr;
    std::string& error_;
    int32_t count_ = 0;
    bool counted_ = false;
};

}  // namespace game
