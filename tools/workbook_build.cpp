// workbook_build <sheet folder> <out.xlsx>: builds one workbook from its sheet CSVs.

#include <cstdio>
#include <exception>
#include <filesystem>

#include "tools/workbook/xlsx_build.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: workbook_build <sheet folder> <out.xlsx>\n");
        return 2;
    }
    const std::filesystem::path out = argv[2];
    // Written beside the target and renamed, so a failed build leaves no half file.
    const std::filesystem::path partial = out.string() + ".partial";
    try {
        const auto sheets = tools::ReadWorkbookFolder(argv[1]);
        if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path());
        tools::WriteWorkbook(sheets, partial);
        std::filesystem::rename(partial, out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "workbook_build: %s\n", e.what());
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        return 1;
    }
    return 0;
}
