/*
 * Answers questions about a workbook already held in memory: finding sheets, converting cells to
 * numbers and wording the errors. Int and Float look the stored cell up and hand it to Convert,
 * which picks the route by the cell's kind and leaves the range check of a number cell to a small
 * function of the target type. Numbers are stored as text, so NumberOf reads them back first. Row
 * and cell objects hold just a sheet pointer and indices, and must not outlive the sheet.
 */
#include "engine/io/workbook.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/io/number_text.h"

namespace engine {
namespace {

// Keeps a long cell from flooding an error message: a 50-byte text shows its first 40 bytes and
// "...".
std::string Quoted(std::string_view s) {
    std::string out = "\"";
    out.append(s.substr(0, 40));
    out.append(s.size() > 40 ? "...\"" : "\"");
    return out;
}

// A number cell (or a truth value, 1 or 0) converts through `fromNumber`, a text
// cell through its decimal text; an empty or error cell does not convert.
template <class N, class FromNumber>
Result<N> Convert(const WorkbookCell& cell, const WorkbookSheet& sheet,
                  const WorkbookSheet::StoredCell* stored, const char* what,
                  FromNumber fromNumber) {
    using R = Result<N>;
    // Outside the range, Text() fails with the message that gives the sheet's size, which is
    // passed on here.
    if (!cell.exists()) return R::Fail(cell.Text().error());
    // A cell inside the range but not stored comes as null and counts as empty, so the code past
    // the next check can dereference `stored`.
    CellKind kind = stored ? stored->kind : CellKind::Empty;
    if (kind == CellKind::Empty) return R::Fail(cell.Where() + ": empty, expected " + what);
    N out{};
    if (kind == CellKind::Number || kind == CellKind::Bool) {
        if (fromNumber(sheet.NumberOf(*stored), out)) return out;
        // The text only for the message: converting never needs it.
        return R::Fail(cell.Where() + ": " + Quoted(*cell.Text()) + " is not " + what);
    }
    std::string_view text = sheet.TextOf(*stored);
    if (kind == CellKind::Error)
        return R::Fail(cell.Where() + ": holds the error " + std::string(text));
    // Text is parsed straight into the target type; fromNumber and its checks see only number and
    // truth cells.
    if (!ParseDecimal(text, out))
        return R::Fail(cell.Where() + ": " + Quoted(text) + " is not " + what);
    return out;
}

}  // namespace

std::string CellReference(size_t row, size_t column) {
    char letters[16];
    size_t n = sizeof letters;
    // Column letters have no zero digit, hence the 1-based count and the "- 1" in each step.
    // Column 27 starts as c = 28: 27 % 26 = 1 gives "B", then c = 27 / 26 = 1 gives "A", so "AB".
    // Letters fill the buffer from its end because the last one comes first.
    for (size_t c = column + 1; c > 0 && n > 0; c = (c - 1) / 26)
        letters[--n] = static_cast<char>('A' + (c - 1) % 26);
    return std::string(letters + n, sizeof letters - n) + std::to_string(row + 1);
}

void WorkbookTexts::Grow(size_t more) {
    // At least doubling keeps repeated small additions cheap. With 250 of 256 characters used, 10
    // more give 512, while 600 more give 850. Pieces hold offsets and stay valid through the move;
    // views taken from own characters before it do not.
    const size_t capacity = std::max({ownCapacity_ * 2, ownSize_ + more, size_t{256}});
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (ownSize_) std::memcpy(grown.get(), own_.get(), ownSize_);
    own_ = std::move(grown);
    ownCapacity_ = capacity;
}

double WorkbookSheet::NumberOf(const StoredCell& cell) const {
    if (cell.kind == CellKind::Bool) return cell.text.offset != 0 ? 1 : 0;
    if (cell.kind != CellKind::Number) return 0;
    // The stored text is "0", which would read back as +0 and lose the sign.
    if (cell.flags & kNegativeZero) return -0.0;
    // The text is the number's shortest decimal, which reads back as that number.
    const std::string_view text = TextOf(cell);
    double value = 0;
    // The general parser takes over for a text that ReadShortestDecimal turns down.
    if (!ReadShortestDecimal(text, value))
        std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool WorkbookRow::exists() const {
    return sheet_->rowCount() > row_;
}
size_t WorkbookRow::cellCount() const {
    return exists() ? sheet_->columnCount() : 0;
}

// Empty is also the answer for a cell outside the sheet; exists() tells the two apart.
CellKind WorkbookCell::kind() const {
    const auto* c = sheet_->Find(row_, column_);
    return c ? c->kind : CellKind::Empty;
}

std::string WorkbookCell::Where() const {
    return "sheet \"" + sheet_->name() + "\" row " + std::to_string(row_) + " column " +
           std::to_string(column_) + " (" + CellReference(row_, column_) + ")";
}

Result<std::string_view> WorkbookCell::Outside() const {
    return Result<std::string_view>::Fail(Where() + ": outside the sheet (" +
                                          std::to_string(sheet_->rowCount()) + " rows, " +
                                          std::to_string(sheet_->columnCount()) + " columns)");
}

Result<std::string> WorkbookCell::Text() const {
    auto view = TextView();
    if (!view) return Result<std::string>::Fail(view.error());
    // Copied out of the view, so this text may outlive the workbook.
    return std::string(*view);
}

Result<int32_t> WorkbookCell::Int() const {
    return Convert<int32_t>(*this, *sheet_, sheet_->Find(row_, column_), "a 32-bit whole number",
                            [](double d, int32_t& out) {
                                // The range is tested before the cast, which is undefined for a
                                // value that does not fit: 2147483647 passes, 2147483648 does not.
                                // NaN fails the trunc comparison, since it equals nothing, and an
                                // infinity fails the range.
                                if (std::trunc(d) != d || d < std::numeric_limits<int32_t>::min() ||
                                    d > std::numeric_limits<int32_t>::max())
                                    return false;
                                out = static_cast<int32_t>(d);
                                return true;
                            });
}

Result<float> WorkbookCell::Float() const {
    return Convert<float>(*this, *sheet_, sheet_->Find(row_, column_), "a 32-bit float",
                          [](double d, float& out) {
                              out = static_cast<float>(d);
                              // A value too large for a float, such as 1e39, turns into infinity
                              // and is refused; one that merely loses digits, such as 0.1, is
                              // accepted rounded.
                              return std::isfinite(out);
                          });
}

// Names must match exactly, case included, and the first match wins. The sheet is held by pointer,
// so its address stays the same when the Workbook is moved.
const WorkbookSheet* Workbook::Sheet(std::string_view name) const {
    for (auto& s : sheets_)
        if (s->name() == name) return s.get();
    return nullptr;
}

Result<const WorkbookSheet*> Workbook::FindSheet(std::string_view name) const {
    if (const auto* s = Sheet(name)) return s;
    return Result<const WorkbookSheet*>::Fail("workbook: no sheet named \"" + std::string(name) +
                                              "\"");
}

std::vector<std::string> Workbook::SheetNames() const {
    std::vector<std::string> names;
    for (auto& s : sheets_) names.push_back(s->name());
    return names;
}

}  // namespace engine
