// The workbook reader on any bytes: the archive, its parts and their XML.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/workbook_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::CheckWorkbook(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
