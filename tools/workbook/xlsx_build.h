#pragma once

// Turns workbook sources (a folder of sheet CSVs) into an .xlsx file.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/workbook/csv_grid.h"

namespace tools {

struct SheetSource {
    std::string name;  // the sheet's name: the CSV file's name without ".csv"
    CsvGrid grid;
};

struct BuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Every "<sheet>.csv" of the folder, in byte order of the file names so that a build
// is the same on every machine. Throws BuildError for a folder without sheets and
// CsvError for a file that is not CSV.
std::vector<SheetSource> ReadWorkbookFolder(const std::filesystem::path& folder);

// Writes the sheets: plain decimals as number cells, other text as shared strings, and
// an empty cell as a formatted blank, so that each sheet's used range is its whole
// grid, trailing empty cells included. Throws BuildError with the sheet's name when a
// name is not a valid sheet name or the file cannot be written.
void WriteWorkbook(const std::vector<SheetSource>& sheets, const std::filesystem::path& out);

}  // namespace tools
