#pragma once

// A sheet's cell grid as kept in the workbook sources: one UTF-8 CSV file per sheet,
// row r of the file is row r of the sheet, field c is column c.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct CsvGrid {
    std::vector<std::vector<std::string>> rows;

    // Columns of the widest row: the grid is that wide, shorter rows end in empty cells.
    size_t Width() const;
    // The cell text, or "" for a cell beyond the end of its row or of the grid.
    const std::string& Cell(size_t row, size_t column) const;
};

struct CsvError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// RFC 4180 fields: separated by ",", records ended by LF or CRLF, a field in double
// quotes may hold commas, quotes (doubled) and line breaks. A leading UTF-8 byte-order
// mark is skipped and a final line break ends the last row. Throws CsvError naming the
// line for text that is not CSV (an unterminated quote, text after a closing quote).
CsvGrid ParseCsv(std::string_view text);

// Reads and parses a file; the error names the file.
CsvGrid ReadCsvFile(const std::filesystem::path& path);

}  // namespace tools
