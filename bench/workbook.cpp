// Reading the configuration workbook: 25 sheets, 20,000 cells in all (records as
// columns, fields as rows; numbers, names, list cells), from bytes in memory.
// Target: open and read every cell's text in at most 4 ms, one thread, Release.
//   workbook --write-workbook=FILE   writes the generated workbook and stops
//   GAME_BENCH_WORKBOOK=FILE workbook   reads that file instead of generating one
// (bench/workbook_peers times other readers on the same file this way).
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/io/workbook.h"

namespace {

constexpr int kSheets = 25;
constexpr int kRows = 40;     // fields
constexpr int kColumns = 20;  // records

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteWorkbook(const std::filesystem::path& path) {
    lxw_workbook* book = workbook_new(path.c_str());
    for (int s = 0; s < kSheets; ++s) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, ("表" + std::to_string(s)).c_str());
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                int kind = (r + c) % 4;
                if (kind == 0)
                    worksheet_write_number(sheet, r, c, r * 100 + c, nullptr);
                else if (kind == 1)
                    worksheet_write_number(sheet, r, c, (r + c) * 0.25, nullptr);
                else if (kind == 2)
                    worksheet_write_string(sheet, r, c, ("装备" + std::to_string(c)).c_str(),
                                           nullptr);
                else
                    worksheet_write_string(
                        sheet, r, c,
                        (std::to_string(r) + "_" + std::to_string(c) + "+金币_" + std::to_string(s))
                            .c_str(),
                        nullptr);
            }
    }
    workbook_close(book);
}

std::string MakeWorkbook() {
    if (const char* given = std::getenv("GAME_BENCH_WORKBOOK")) return ReadFile(given);
    auto path = std::filesystem::temp_directory_path() /
                ("bench_workbook_" + std::to_string(getpid()) + ".xlsx");
    WriteWorkbook(path);
    std::string bytes = ReadFile(path);
    std::filesystem::remove(path);
    return bytes;
}

const std::string& Bytes() {
    static const std::string bytes = MakeWorkbook();
    return bytes;
}

void BM_OpenWorkbook(benchmark::State& state) {
    const std::string& bytes = Bytes();
    for (auto _ : state) {
        auto book = engine::Workbook::Open(bytes);
        if (!book) state.SkipWithError(book.error().c_str());
        benchmark::DoNotOptimize(book);
    }
    state.counters["cells"] = kSheets * kRows * kColumns;
}
BENCHMARK(BM_OpenWorkbook)->Unit(benchmark::kMillisecond);

// Opening and reading every cell as text, as the loaders do (where the workbook
// keeps it, as openpyxl hands out the values it made).
void BM_OpenAndReadEveryCell(benchmark::State& state) {
    const std::string& bytes = Bytes();
    for (auto _ : state) {
        auto book = engine::Workbook::Open(bytes);
        size_t total = 0;
        for (auto& name : book->SheetNames()) {
            const auto* sheet = book->Sheet(name);
            for (size_t r = 0; r < sheet->rowCount(); ++r)
                for (size_t c = 0; c < sheet->columnCount(); ++c)
                    total += sheet->TextView(r, c)->size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_OpenAndReadEveryCell)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const std::string_view flag = "--write-workbook=";
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).substr(0, flag.size()) == flag) {
            WriteWorkbook(argv[i] + flag.size());
            return 0;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
