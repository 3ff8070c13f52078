/*
 * Builds an .xlsx file through libxlsxwriter from a folder of CSV grids. ReadWorkbookFolder
 * collects and sorts the sheets, and WriteWorkbook adds them in the order given, so file-name
 * order becomes tab order. A unique_ptr owns the book until the explicit close at the end, while
 * WriteSheet only borrows it, along with one blank format shared by the sheets.
 */
#include "tools/workbook/xlsx_build.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <memory>

#include "tools/workbook/cell_text.h"

namespace tools {

namespace {

// A fixed creation time keeps rebuilt files alike when their sources are.
constexpr time_t kCreated = 1704067200;  // 2024-01-01T00:00:00Z

// Runs when an exception leaves WriteWorkbook. workbook_close frees the book but also tries to
// write the file, so a failed build can still leave one for the caller to remove.
struct WorkbookCloser {
    void operator()(lxw_workbook* book) const { workbook_close(book); }
};

std::string ErrorText(lxw_error error) {
    return lxw_strerror(error);
}

void WriteSheet(lxw_workbook* book, lxw_format* blank, const SheetSource& sheet) {
    lxw_worksheet* ws = workbook_add_worksheet(book, sheet.name.c_str());
    if (ws == nullptr) throw BuildError("sheet \"" + sheet.name + "\": cannot be added");
    const size_t width = sheet.grid.Width();
    // Both limits are counts, so exactly LXW_ROW_MAX rows still fit: the last index is one less.
    if (sheet.grid.rows.size() > LXW_ROW_MAX || width > LXW_COL_MAX)
        throw BuildError("sheet \"" + sheet.name + "\": grid larger than a worksheet");
    for (size_t r = 0; r < sheet.grid.rows.size(); ++r) {
        for (size_t c = 0; c < width; ++c) {
            const std::string& text = sheet.grid.Cell(r, c);
            const auto row = static_cast<lxw_row_t>(r);
            const auto col = static_cast<lxw_col_t>(c);
            lxw_error error;
            if (text.empty()) {
                // libxlsxwriter skips a blank cell that has no format, so passing one is what puts
                // the cell in the file.
                error = worksheet_write_blank(ws, row, col, blank);
            } else if (const auto number = PlainNumber(text)) {
                error = worksheet_write_number(ws, row, col, *number, nullptr);
            } else {
                error = worksheet_write_string(ws, row, col, text.c_str(), nullptr);
            }
            if (error != LXW_NO_ERROR)
                throw BuildError("sheet \"" + sheet.name + "\" row " + std::to_string(r) +
                                 " column " + std::to_string(c) + ": " + ErrorText(error));
        }
    }
}

}  // namespace

std::vector<SheetSource> ReadWorkbookFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        throw BuildError(folder.string() + ": not a folder");
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".csv")
            files.push_back(entry.path());
    }
    if (files.empty()) throw BuildError(folder.string() + ": holds no sheet (.csv file)");
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return a.filename().string() < b.filename().string();
    });
    std::vector<SheetSource> sheets;
    for (const auto& file : files) sheets.push_back({file.stem().string(), ReadCsvFile(file)});
    return sheets;
}

void WriteWorkbook(const std::vector<SheetSource>& sheets, const std::filesystem::path& out) {
    lxw_workbook_options options{};
    const std::string outName = out.string();
    std::unique_ptr<lxw_workbook, WorkbookCloser> book(workbook_new_opt(outName.c_str(), &options));
    if (!book) throw BuildError(outName + ": cannot be created");
    lxw_doc_properties properties{};
    properties.created = kCreated;
    workbook_set_properties(book.get(), &properties);
    // No sheet is added yet, so each name is judged alone; two clashing names show up in
    // WriteSheet, as a null worksheet.
    for (const auto& sheet : sheets) {
        const lxw_error nameError = workbook_validate_sheet_name(book.get(), sheet.name.c_str());
        if (nameError != LXW_NO_ERROR)
            throw BuildError("sheet \"" + sheet.name + "\": " + ErrorText(nameError));
    }
    lxw_format* blank = workbook_add_format(book.get());
    for (const auto& sheet : sheets) WriteSheet(book.get(), blank, sheet);
    // The file is written here, so this result is checked. workbook_close frees the book even on
    // failure, and release() keeps the closer from freeing it again.
    const lxw_error error = workbook_close(book.release());
    if (error != LXW_NO_ERROR) throw BuildError(outName + ": " + ErrorText(error));
}

}  // namespace tools
