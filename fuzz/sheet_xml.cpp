// The workbook reader's sheet and shared-string parsing. Mutated archives seldom
// get past their checksums, so this target packs its input into a sound package
// instead: the bytes before the first NUL are a sheet's data, those after it the
// shared strings, each in its part's frame, stored with the right CRCs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/workbook_checks.h"

namespace {

uint32_t Crc32(std::string_view bytes) {
    static const std::vector<uint32_t> table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

struct Part {
    std::string name, content;
};

// A zip archive of the parts, each stored as it is.
std::string Stored(const std::vector<Part>& parts) {
    std::string zip, directory;
    for (const Part& p : parts) {
        const uint32_t crc = Crc32(p.content), size = static_cast<uint32_t>(p.content.size()),
                       at = static_cast<uint32_t>(zip.size());
        auto common = [&](std::string& out) {
            Put16(out, 20);  // version needed
            Put16(out, 0);   // flags
            Put16(out, 0);   // stored
            Put32(out, 0);   // time and date
            Put32(out, crc);
            Put32(out, size);
            Put32(out, size);
            Put16(out, static_cast<uint32_t>(p.name.size()));
            Put16(out, 0);  // extra
        };
        Put32(zip, 0x04034b50);
        common(zip);
        zip += p.name;
        zip += p.content;
        Put32(directory, 0x02014b50);
        Put16(directory, 20);  // made by
        common(directory);
        Put16(directory, 0);  // comment
        Put16(directory, 0);  // disk
        Put16(directory, 0);  // internal attributes
        Put32(directory, 0);  // external attributes
        Put32(directory, at);
        directory += p.name;
    }
    const uint32_t start = static_cast<uint32_t>(zip.size());
    zip += directory;
    Put32(zip, 0x06054b50);
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, static_cast<uint32_t>(parts.size()));
    Put16(zip, static_cast<uint32_t>(parts.size()));
    Put32(zip, static_cast<uint32_t>(directory.size()));
    Put32(zip, start);
    Put16(zip, 0);
    return zip;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string_view sheet = input.substr(0, split);
    const std::string_view shared =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    const std::vector<Part> parts = {
        {"xl/workbook.xml",
         R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="fuzz" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships><Relationship Id="rId1" Type="http://x/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://x/sharedStrings" Target="/xl/sharedStrings.xml"/></Relationships>)"},
        {"xl/sharedStrings.xml", "<sst>" + std::string(shared) + "</sst>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet><sheetData>" + std::string(sheet) + "</sheetData></worksheet>"},
    };
    fuzzing::CheckWorkbook(Stored(parts));
    return 0;
}
