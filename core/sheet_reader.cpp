/*
 * Every read here tests ok() before it touches the sheet and reports trouble through Take, which
 * keeps the first message. List readers fetch the cell with TextView and leave the splitting to
 * GameDataManager, with ParseText turning a parse error into one that names the cell. The Require
 * checks write to the same error string, so they belong after the reads and do nothing once a read
 * has failed.
 */
#include "core/sheet_reader.h"

#include "core/game_data_manager.h"

namespace game {

// The error string belongs to the caller and is held by reference, so it must outlive the reader.
// If it already holds a message, the sheet is not looked up and sheet_ stays null. That is
// harmless only because each read returns on !ok() first.
SheetReader::SheetReader(const engine::Workbook& book, std::string_view sheet, std::string& error)
    : error_(error) {
    if (!ok()) return;
    auto found = book.FindSheet(sheet);
    if (found) {
        sheet_ = *found;
    } else {
        Take(found.error());
    }
}

void SheetReader::Take(const std::string& error) {
    if (ok()) error_ = error;
}

// Builds the message from the cell's place, its text in quotes and the reason, such as "7": stands
// twice after the place. A cell whose text cannot be read shows as empty quotes, so the reason
// still gets through.
void SheetReader::Fail(size_t row, size_t column, std::string_view why) {
    if (!ok() || !sheet_) return;
    const engine::WorkbookCell cell = sheet_->Cell(row, column);
    auto text = cell.Text();
    Take(cell.Where() + " \"" + (text ? *text : std::string()) + "\": " + std::string(why));
}

void SheetReader::RequireRange(int64_t value, int64_t lo, int64_t hi, size_t row, size_t column,
                               std::string_view what) {
    // Both ends are allowed: with 1 to 5, a 5 passes and a 6 fails.
    if (ok() && (value < lo || value > hi))
        Fail(row, column,
             std::string(what) + " must be " + std::to_string(lo) + " to " + std::to_string(hi));
}

int32_t SheetReader::Count() {
    // A separate flag is needed because 0 is a valid count, and a failed read is also kept as 0.
    if (!counted_) {
        count_ = Int(0, 1);
        counted_ = true;
    }
    return count_;
}

int32_t SheetReader::Int(size_t row, size_t column) {
    if (!ok()) return 0;
    auto value = sheet_->Int(row, column);
    if (!value) Take(value.error());
    return value.value_or(0);
}

float SheetReader::Float(size_t row, size_t column) {
    if (!ok()) return 0.f;
    auto value = sheet_->Float(row, column);
    if (!value) Take(value.error());
    return value.value_or(0.f);
}

std::string_view SheetReader::TextView(size_t row, size_t column) {
    if (!ok()) return {};
    auto value = sheet_->TextView(row, column);
    if (!value) {
        Take(value.error());
        return {};
    }
    return *value;
}

std::string SheetReader::Text(size_t row, size_t column) {
    return std::string(TextView(row, column));
}

template <class T, class Parse>
T SheetReader::ParseText(size_t row, size_t column, Parse parse) {
    const std::string_view text = TextView(row, column);
    // An empty view may mean an empty cell or a failed read. Only ok() tells them apart, and parse
    // must not run on the second.
    if (!ok()) return {};
    auto parsed = parse(text);
    if (!parsed) {
        Fail(row, column, parsed.error());
        return {};
    }
    return std::move(*parsed);
}

std::vector<int32_t> SheetReader::IntArr(size_t row, size_t column, std::string_view sep) {
    return ParseText<std::vector<int32_t>>(
        row, column, [sep](std::string_view t) { return GameDataManager::GetIntArr(t, sep); });
}

std::vector<float> SheetReader::FloatArr(size_t row, size_t column, std::string_view sep) {
    return ParseText<std::vector<float>>(
        row, column, [sep](std::string_view t) { return GameDataManager::GetFloatArr(t, sep); });
}

std::vector<std::string> SheetReader::StringArr(size_t row, size_t column, std::string_view sep) {
    const std::string_view text = TextView(row, column);
    if (!ok()) return {};
    // GetStringArr hands back the list itself with no error to unwrap, so this reader does without
    // ParseText.
    return GameDataManager::GetStringArr(text, sep);
}

std::vector<bool> SheetReader::BoolArr(size_t row, size_t column, std::string_view sep) {
    return ParseText<std::vector<bool>>(
        row, column, [sep](std::string_view t) { return GameDataManager::GetBoolArr(t, sep); });
}

std::vector<std::vector<int32_t>> SheetReader::IntListArr(size_t row, size_t column) {
    return ParseText<std::vector<std::vector<int32_t>>>(row, column,
                                                        &GameDataManager::GetIntListArr);
}

std::vector<std::vector<float>> SheetReader::FloatListArr(size_t row, size_t column) {
    return ParseText<std::vector<std::vector<float>>>(row, column,
                                                      &GameDataManager::GetFloatListArr);
}

engine::OrderedMap<std::string, int32_t> SheetReader::StrIntDic(size_t row, size_t column) {
    return ParseText<engine::OrderedMap<std::string, int32_t>>(row, column,
                                                               &GameDataManager::GetStrIntDic);
}

std::vector<int32_t> SheetReader::IntArrOf(size_t row, size_t column, size_t count) {
    std::vector<int32_t> numbers = IntArr(row, column);
    // With count 2, "1_3" gives {1, 3}, while "1" fails and is padded to {1, 0}. Numbers beyond
    // count are kept.
    if (ok() && numbers.size() < count) {
        Fail(row, column, "needs " + std::to_string(count) + " numbers joined by \"_\"");
        numbers.resize(count);
    }
    // After an earlier failure the list arrives empty. Filling it with zeros lets the caller index
    // up to count - 1 without testing ok() first.
    if (!ok()) numbers.resize(count);
    return numbers;
}

void SheetReader::RequireList(const std::vector<int32_t>& list, size_t row, size_t column,
                              const ListRule& rule) {
    if (!ok()) return;
    const std::string range = std::to_string(rule.lo) + " to " + std::to_string(rule.hi);
    if (list.size() < rule.minCount) {
        Fail(row, column,
             "needs at least " + std::to_string(rule.minCount) + " numbers of " + range);
        return;
    }
    // Each entry is checked for range, then against the entries before it. With 1 to 5 and unique,
    // {1, 9, 1} reports the 9 and never reaches the second 1.
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] < rule.lo || list[i] > rule.hi) {
            Fail(row, column, std::to_string(list[i]) + " is outside " + range);
            return;
        }
        for (size_t k = 0; rule.unique && k < i; ++k)
            if (list[k] == list[i]) {
                Fail(row, column, std::to_string(list[i]) + " stands twice");
                return;
            }
    }
}

}  // namespace game
