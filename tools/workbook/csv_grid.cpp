/*
 * Turns CSV text into rows of strings in one forward pass and answers cell lookups on rows of
 * unequal length. ReadCsvFile loads a whole file and hands it to ParseCsv, which gathers
 * characters into a field, fields into a row and rows into the grid. Malformed text throws, so no
 * partial grid is returned.
 */
#include "tools/workbook/csv_grid.h"

#include <fstream>
#include <sstream>

namespace tools {

size_t CsvGrid::Width() const {
    size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.size());
    return width;
}

const std::string& CsvGrid::Cell(size_t row, size_t column) const {
    // Static, so the reference returned for a miss stays valid after the call.
    static const std::string empty;
    if (row >= rows.size() || column >= rows[row].size()) return empty;
    return rows[row][column];
}

namespace {

std::string LineMessage(size_t line, const char* what) {
    return "line " + std::to_string(line) + ": " + what;
}

}  // namespace

CsvGrid ParseCsv(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    CsvGrid grid;
    std::vector<std::string> row;
    std::string field;
    size_t line = 1;
    size_t i = 0;
    const size_t n = text.size();
    // Empty text, or a lone byte-order mark, gives no rows; the loop would add a row with one
    // empty field.
    if (n == 0) return grid;
    while (true) {
        // Each turn reads one field and its separator. For "a," the second turn starts at i == n,
        // adds an empty field and ends the row with two.
        field.clear();
        if (i < n && text[i] == '"') {
            // A quoted field may span lines and advance line, so the opening one is kept for the
            // error.
            const size_t openedOn = line;
            ++i;
            while (true) {
                if (i >= n) throw CsvError(LineMessage(openedOn, "quoted field is never closed"));
                const char c = text[i++];
                if (c == '"') {
                    if (i < n && text[i] == '"') {
                        field += '"';
                        ++i;
                    } else {
                        break;
                    }
                } else {
                    if (c == '\n') ++line;
                    field += c;
                }
            }
            if (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r')
                throw CsvError(LineMessage(line, "text after a closing quote"));
        } else {
            while (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                if (text[i] == '"')
                    throw CsvError(LineMessage(line, "quote inside an unquoted field"));
                field += text[i++];
            }
        }
        row.push_back(field);
        if (i >= n) {
            grid.rows.push_back(std::move(row));
            break;
        }
        const char sep = text[i++];
        if (sep == ',') continue;
        if (sep == '\r') {
            if (i >= n || text[i] != '\n')
                throw CsvError(LineMessage(line, "carriage return without line feed"));
            ++i;
        }
        grid.rows.push_back(std::move(row));
        // A moved-from vector has no specified content, so it is emptied before reuse.
        row.clear();
        ++line;
        if (i >= n) break;  // a final line break ends the last row
    }
    return grid;
}

CsvGrid ReadCsvFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CsvError(path.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return ParseCsv(text.str());
    } catch (const CsvError& e) {
        throw CsvError(path.string() + ": " + e.what());
    }
}

}  // namespace tools
