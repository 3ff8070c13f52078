#pragma once
// What both workbook fuzzers ask of the reader: any bytes give a workbook or an
// error; every cell of a workbook that opened converts or says why not, and reads
// the same as a copy and where the workbook keeps it. A broken promise traps.
#include <algorithm>
#include <cstddef>
#include <string_view>

#include "engine/io/workbook.h"

namespace fuzzing {

inline void CheckWorkbook(std::string_view bytes) {
    auto book = engine::Workbook::Open(bytes);
    if (!book) {
        if (book.error().empty()) __builtin_trap();
        return;
    }
    for (const auto& name : book->SheetNames()) {
        const auto* sheet = book->Sheet(name);
        size_t rows = std::min<size_t>(sheet->rowCount() + 1, 64);
        size_t columns = std::min<size_t>(sheet->columnCount() + 1, 64);
        for (size_t r = 0; r < rows; ++r)
            for (size_t c = 0; c < columns; ++c) {
                auto text = sheet->Text(r, c);
                auto view = sheet->TextView(r, c);
                auto number = sheet->Int(r, c);
                auto decimal = sheet->Float(r, c);
                bool inside = sheet->Cell(r, c).exists();
                if (text.ok() != inside || view.ok() != inside ||
                    (inside && *view != std::string_view(*text)) ||
                    (!number && number.error().empty()) || (!decimal && decimal.error().empty()))
                    __builtin_trap();
            }
    }
}

}  // namespace fuzzing
