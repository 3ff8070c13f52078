#pragma once
// Reader of .xlsx workbooks: sheets by name, rows and cells by 0-based index.
// A sheet's used range is its stored dimension, or else its last row and its
// widest row (grown to take in any stored cell beyond the dimension). Every row
// and cell inside the range exists, stored or not, so gaps keep their place: an
// unstored cell reads as empty text and fails the number conversions. Only a
// cell outside the range is missing. Errors name the sheet, row and column.
//   auto book = engine::Workbook::Open(bytes);          // Result<Workbook>
//   const engine::WorkbookSheet* s = book->Sheet("装备");
//   engine::Result<int32_t> n = s->Int(0, 1);
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/result.h"

namespace engine {

enum class CellKind : uint8_t { Empty, Number, Text, Bool, Error };

class WorkbookSheet;

class WorkbookCell {
  public:
    WorkbookCell(const WorkbookSheet* sheet, size_t row, size_t column)
        : sheet_(sheet), row_(row), column_(column) {}
    bool exists() const;  // inside the used range
    CellKind kind() const;
    // A number as its shortest round-trip decimal ("5", "0.1"); a truth value as
    // TRUE or FALSE; an error value as its code (#N/A); an empty cell as "".
    Result<std::string> Text() const;
    // The same text where the workbook keeps it: valid while the workbook lives.
    Result<std::string_view> TextView() const;
    // A whole number in range, a text holding one, or a truth value (1 or 0).
    Result<int32_t> Int() const;
    Result<float> Float() const;
    // sheet "name" row 3 column 5 (F4)
    std::string Where() const;

  private:
    Result<std::string_view> Outside() const;
    const WorkbookSheet* sheet_;
    size_t row_, column_;
};

class WorkbookRow {
  public:
    WorkbookRow(const WorkbookSheet* sheet, size_t row) : sheet_(sheet), row_(row) {}
    bool exists() const;
    size_t index() const { return row_; }
    size_t cellCount() const;  // the sheet's column count, or 0 when missing
    WorkbookCell Cell(size_t column) const { return {sheet_, row_, column}; }

  private:
    const WorkbookSheet* sheet_;
    size_t row_;
};

// Texts of a workbook part: where the part's inflated bytes are kept (the shared
// strings'), most stand where they are in them; the rest (a sheet's numbers, and
// texts that had to be decoded, joined or formatted) stand in characters of their own.
struct WorkbookTexts {
    // A text's place; the top bit of the offset says it is in the own characters.
    struct Piece {
        uint32_t offset = 0, size = 0;
    };
    static constexpr uint32_t kOwn = 0x80000000u;
    // What own characters may hold at the most, so that an offset keeps its top bit.
    static constexpr size_t kMaxOwn = kOwn - 1;
    // The longest text OwnShort copies.
    static constexpr size_t kShort = 16;

    std::unique_ptr<char[]> part;  // the part's bytes, null until kept
    std::vector<Piece> pieces;     // of the shared strings, by index

    std::string_view Get(Piece p) const {
        const char* base = p.offset & kOwn ? own_.get() : part.get();
        return {base + (p.offset & ~kOwn), p.size};
    }
    std::string_view Get(uint32_t i) const { return Get(pieces[i]); }
    // A text standing in the part at `at` (of the part's bytes starting at `base`).
    static Piece InPart(const char* base, std::string_view at) {
        return {static_cast<uint32_t>(at.data() - base), static_cast<uint32_t>(at.size())};
    }
    // A copy in own characters; false once they would hold more than kMaxOwn.
    bool Own(std::string_view text, Piece& out) {
        if (!Room(text.size())) return false;
        if (!text.empty()) std::memcpy(own_.get() + ownSize_, text.data(), text.size());
        return Took(text.size(), out);
    }
    // The same for a text of at most kShort characters of which kShort bytes may be
    // read (as in a part, which its padding follows): one copy of a fixed size.
    bool OwnShort(std::string_view text, Piece& out) {
        if (!Room(kShort)) return false;
        std::memcpy(own_.get() + ownSize_, text.data(), kShort);
        return Took(text.size(), out);
    }

    // Room for `size` own characters at least.
    void Reserve(size_t size) {
        if (size > ownCapacity_ - ownSize_) Grow(size);
    }

  private:
    bool Room(size_t size) {
        if (size > kMaxOwn - ownSize_) return false;
        if (size > ownCapacity_ - ownSize_) Grow(size);
        return true;
    }
    bool Took(size_t size, Piece& out) {
        out = {static_cast<uint32_t>(ownSize_) | kOwn, static_cast<uint32_t>(size)};
        ownSize_ += size;
        return true;
    }
    void Grow(size_t more);

    std::unique_ptr<char[]> own_;
    size_t ownSize_ = 0, ownCapacity_ = 0;
};

class WorkbookSheet {
  public:
    // A stored cell: its kind and its text, a number's shortest decimal, from which
    // its value reads back exactly. A shared text's piece holds the shared string's
    // index as its offset, a truth value's its value.
    struct StoredCell {
        uint16_t column = 0;  // below the 16,384 columns a sheet may have
        CellKind kind = CellKind::Empty;
        uint8_t flags = 0;
        WorkbookTexts::Piece text;
    };
    static constexpr uint8_t kSharedText = 1;    // in the workbook's shared strings
    static constexpr uint8_t kNegativeZero = 2;  // a number -0, whose text is "0"
    struct StoredRow {
        uint32_t index;
        uint32_t firstCell;  // into the sheet's cells; the row's run ends at the next row's
    };

    const std::string& name() const { return name_; }
    size_t rowCount() const { return rowCount_; }
    size_t columnCount() const { return columnCount_; }
    WorkbookRow Row(size_t row) const { return {this, row}; }
    WorkbookCell Cell(size_t row, size_t column) const { return {this, row, column}; }
    Result<std::string> Text(size_t row, size_t column) const { return Cell(row, column).Text(); }
    Result<std::string_view> TextView(size_t row, size_t column) const {
        return Cell(row, column).TextView();
    }
    Result<int32_t> Int(size_t row, size_t column) const { return Cell(row, column).Int(); }
    Result<float> Float(size_t row, size_t column) const { return Cell(row, column).Float(); }

    // The stored cell, or null (reader internals).
    const StoredCell* Find(size_t row, size_t column) const;
    // The text of a stored cell of any kind.
    std::string_view TextOf(const StoredCell& cell) const {
        switch (cell.kind) {
            case CellKind::Empty:
                return {};
            case CellKind::Bool:
                return cell.text.offset != 0 ? "TRUE" : "FALSE";
            case CellKind::Number:
            case CellKind::Text:
            case CellKind::Error:
                break;
        }
        return cell.flags & kSharedText ? shared_->Get(cell.text.offset) : texts_.Get(cell.text);
    }
    // The value of a stored number (or truth value, 1 or 0).
    double NumberOf(const StoredCell& cell) const;

  private:
    friend class WorkbookParser;
    std::string name_;
    size_t rowCount_ = 0;
    size_t columnCount_ = 0;
    std::vector<StoredRow> rows_;    // by index, ascending; rows with cells only
    std::vector<StoredCell> cells_;  // row after row, by column within a row
    // Every row and every cell of the range stored: a cell stands at its own place.
    bool dense_ = false;
    WorkbookTexts texts_;  // of the sheet's part
    std::shared_ptr<const WorkbookTexts> shared_;
};

class Workbook {
  public:
    static Result<Workbook> Open(std::string_view bytes);
    static Result<Workbook> OpenFile(const std::string& path);

    // Null when the workbook has no sheet of that name.
    const WorkbookSheet* Sheet(std::string_view name) const;
    // As Sheet, with an error that names the missing sheet.
    Result<const WorkbookSheet*> FindSheet(std::string_view name) const;
    std::vector<std::string> SheetNames() const;

  private:
    friend class WorkbookParser;
    std::vector<std::unique_ptr<WorkbookSheet>> sheets_;
};

inline const WorkbookSheet::StoredCell* WorkbookSheet::Find(size_t row, size_t column) const {
    if (dense_)
        return row < rowCount_ && column < columnCount_ ? &cells_[row * columnCount_ + column]
                                                        : nullptr;
    // Most other sheets store most rows and cells up to the last: then a row or a
    // cell mostly stands at its own index, and no search is needed.
    auto r = rows_.begin() + std::min(row, rows_.size());
    if (r == rows_.end() || r->index != row)
        r = std::lower_bound(rows_.begin(), rows_.end(), row,
                             [](const StoredRow& x, size_t i) { return x.index < i; });
    if (r == rows_.end() || r->index != row) return nullptr;
    auto first = cells_.begin() + r->firstCell;
    auto last = r + 1 == rows_.end() ? cells_.end() : cells_.begin() + (r + 1)->firstCell;
    auto c = first + std::min(column, static_cast<size_t>(last - first));
    if (c == last || c->column != column)
        c = std::lower_bound(first, last, column,
                             [](const StoredCell& x, size_t i) { return x.column < i; });
    if (c == last || c->column != column) return nullptr;
    return &*c;
}

// Inline: the loaders read every cell's text this way.
inline Result<std::string_view> WorkbookCell::TextView() const {
    if (!exists()) return Outside();
    const auto* c = sheet_->Find(row_, column_);
    return c ? sheet_->TextOf(*c) : std::string_view();
}

inline bool WorkbookCell::exists() const {
    return row_ < sheet_->rowCount() && column_ < sheet_->columnCount();
}

// "F4" for row 3, column 5.
std::string CellReference(size_t row, size_t column);

}  // namespace engine
