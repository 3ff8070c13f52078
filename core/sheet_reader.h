#pragma once
// Reads the cells of one configuration sheet for a loader. The first failure (a
// missing sheet, a cell outside the sheet, a cell that does not convert, a list piece
// that is no number) is written once into the loader's error, naming the sheet, the
// row, the column and the cell text; every read after it returns a zero value, so a
// loader reads straight through and tests ok() once before calling its receiver.
//   SheetReader s(book, "怪物", error);
//   for (size_t c = 1; s.More(c, s.Count()); ++c) names.push_back(s.Text(2, c));
// A loader fills a named table by field: a record sheet's rows go to lists, one
// element per record column, and single cells to fields.
//   s.ReadRecords(table, s.Count(), Row(2, &EnemyTable::enemyNameList), ...);
//   s.ReadCells(table, At(2, 21, &EnemyTable::bossJituiReduceValue), ...);
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/io/workbook.h"

namespace game {

// One row of a record sheet bound to the list of a table that collects it. The list's
// element type says how a cell reads; sep splits list cells.
template <class Table, class Value>
struct SheetRow {
    size_t row;
    std::vector<Value> Table::*list;
    std::string_view sep;
};

template <class Table, class Value>
SheetRow<Table, Value> Row(size_t row, std::vector<Value> Table::*list,
                           std::string_view sep = "_") {
    return {row, list, sep};
}

// One cell bound to the field of a table that takes it.
template <class Table, class Value>
struct SheetCell {
    size_t row, column;
    Value Table::*field;
    std::string_view sep;
};

template <class Table, class Value>
SheetCell<Table, Value> At(size_t row, size_t column, Value Table::*field,
                           std::string_view sep = "_") {
    return {row, column, field, sep};
}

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
    // The same where the workbook keeps it (valid while the workbook lives).
    std::string_view TextView(size_t row, size_t column);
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
    // What a list of numbered places must hold: every entry within [lo, hi], at least
    // minCount entries and, when unique, none twice.
    struct ListRule {
        int32_t lo = 0, hi = 0;
        size_t minCount = 0;
        bool unique = false;
    };
    // The list read from the cell keeps the rule; the first entry that breaks it is
    // the error at that cell.
    void RequireList(const std::vector<int32_t>& list, size_t row, size_t column,
                     const ListRule& rule);

    // A cell read as T: a number, a text, a flag (1 is true), a list split at sep, a
    // list of "+"-joined groups, or a "name_count" dictionary.
    template <class T>
    T Cell(size_t row, size_t column, std::string_view sep = "_");
    // Appends record column `column`'s cell of every bound row to its list.
    template <class Table, class... Values>
    void ReadRecord(Table& table, size_t column, const SheetRow<Table, Values>&... rows) {
        ((table.*rows.list).push_back(Cell<Values>(rows.row, column, rows.sep)), ...);
    }
    // The same for record columns 1 to count, until a cell fails.
    template <class Table, class... Values>
    void ReadRecords(Table& table, int32_t count, const SheetRow<Table, Values>&... rows) {
        // Every list takes a cell per record: room for them all at once, as many as
        // the sheet has columns at the most, whatever the count claims.
        if (More(1, count)) {
            const size_t records =
                std::min<size_t>(static_cast<size_t>(count), sheet_->columnCount());
            ((table.*rows.list).reserve((table.*rows.list).size() + records), ...);
        }
        for (size_t c = 1; More(c, count); ++c) ReadRecord(table, c, rows...);
    }

    // Reads every bound cell into its field, in the order given.
    template <class Table, class... Values>
    void ReadCells(Table& table, const SheetCell<Table, Values>&... cells) {
        ((table.*cells.field = Cell<Values>(cells.row, cells.column, cells.sep)), ...);
    }

    // Records keyed by the integer in keyRow, for record columns 1 to count: read(key,
    // column) takes the rest of each; a key met a second time is the error.
    template <class Read>
    void ReadKeyedRecords(int32_t count, size_t keyRow, Read read) {
        std::vector<int32_t> keys;
        for (size_t c = 1; More(c, count); ++c) {
            keys.push_back(Int(keyRow, c));
            read(keys.back(), c);
        }
        RequireUnique(keys, keyRow);
    }

    // Records the error at a cell: its place, its text, then why.
    void Fail(size_t row, size_t column, std::string_view why);

    // Shapes, checked once the cells are read, so that no lookup by quality, level or
    // slot ever falls back to a zero.
    // The list read at (row, column) holds exactly `length` entries, one per `each`.
    template <class T>
    void RequireLength(const std::vector<T>& list, size_t length, size_t row, size_t column,
                       std::string_view each) {
        if (ok() && list.size() != length)
            Fail(row, column,
                 "lists " + std::to_string(list.size()) + " entries where " +
                     std::to_string(length) + " belong, one per " + std::string(each));
    }
    // The same for the list of every record of a row, record i in column i + 1.
    template <class T>
    void RequireLengths(const std::vector<std::vector<T>>& lists, size_t length, size_t row,
                        std::string_view each) {
        for (size_t i = 0; i < lists.size() && ok(); ++i)
            RequireLength(lists[i], length, row, i + 1, each);
    }
    // The number read at (row, column) lies in lo..hi.
    void RequireRange(int64_t value, int64_t lo, int64_t hi, size_t row, size_t column,
                      std::string_view what);
    // Keys read from one row, key i in column firstColumn + i: a key met a second time
    // is the error, at the cell of that second record.
    template <class K>
    void RequireUnique(const std::vector<K>& keys, size_t row, size_t firstColumn = 1) {
        // Text keys are looked at where the list keeps them.
        using Key = std::conditional_t<std::is_same_v<K, std::string>, std::string_view, K>;
        engine::OrderedMap<Key, size_t> first;
        first.reserve(keys.size());
        for (size_t i = 0; i < keys.size() && ok(); ++i)
            if (!first.insert(keys[i], i))
                Fail(row, firstColumn + i,
                     "repeats the key of column " +
                         std::to_string(firstColumn + first.find(Key(keys[i]))->second));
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

template <class T>
T SheetReader::Cell(size_t row, size_t column, std::string_view sep) {
    using Groups = std::vector<std::vector<int32_t>>;
    using FloatGroups = std::vector<std::vector<float>>;
    if constexpr (std::is_same_v<T, int32_t>)
        return Int(row, column);
    else if constexpr (std::is_same_v<T, float>)
        return Float(row, column);
    else if constexpr (std::is_same_v<T, bool>)
        return Flag(row, column);
    else if constexpr (std::is_same_v<T, std::string>)
        return Text(row, column);
    else if constexpr (std::is_same_v<T, std::vector<int32_t>>)
        return IntArr(row, column, sep);
    else if constexpr (std::is_same_v<T, std::vector<float>>)
        return FloatArr(row, column, sep);
    else if constexpr (std::is_same_v<T, std::vector<bool>>)
        return BoolArr(row, column, sep);
    else if constexpr (std::is_same_v<T, std::vector<std::string>>)
        return StringArr(row, column, sep);
    else if constexpr (std::is_same_v<T, Groups>)
        return IntListArr(row, column);
    else if constexpr (std::is_same_v<T, FloatGroups>)
        return FloatListArr(row, column);
    else if constexpr (std::is_same_v<T, engine::OrderedMap<std::string, int32_t>>)
        return StrIntDic(row, column);
    else
        static_assert(sizeof(T) == 0, "no cell reading for this type");
}

}  // namespace game
