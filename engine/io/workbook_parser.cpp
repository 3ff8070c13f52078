// Reading the parts of an .xlsx file: the package relations, the workbook's sheet
// list, the shared strings and each worksheet's cells.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>

#include "engine/io/number_text.h"
#include "engine/io/workbook.h"
#include "engine/io/xml_scanner.h"
#include "engine/io/zip_archive.h"

namespace engine {
namespace {

// One part of the package may not inflate beyond this: a damaged or hostile
// file cannot exhaust memory (a real sheet is a few megabytes at most).
constexpr size_t kMaxPartSize = size_t{128} << 20;
constexpr uint32_t kMaxRows = 1'048'576;
constexpr uint32_t kMaxColumns = 16'384;
constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_ws_pcdata_single;

// Element and attribute names compared without their namespace prefix.
bool Is(const char* name, const char* local) {
    const char* colon = name;
    while (*colon && *colon != ':') ++colon;
    return std::strcmp(*colon ? colon + 1 : name, local) == 0;
}

pugi::xml_node Child(pugi::xml_node node, const char* local) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && Is(c.name(), local)) return c;
    return {};
}

const char* Attr(pugi::xml_node node, const char* local) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (Is(a.name(), local)) return a.value();
    return nullptr;
}

// "_x000D_" stands for the character U+000D in the file's texts. Decoded in place:
// the text never grows.
void DecodeEscapes(std::string& s) {
    if (s.find("_x") == std::string::npos) return;
    size_t w = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned code = 0;
        if (s[i] == '_' && i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_') {
            auto [end, ec] = std::from_chars(s.data() + i + 2, s.data() + i + 6, code, 16);
            if (ec == std::errc() && end == s.data() + i + 6) {
                if (code < 0x80) {
                    s[w++] = static_cast<char>(code);
                } else if (code < 0x800) {
                    s[w++] = static_cast<char>(0xC0 | (code >> 6));
                    s[w++] = static_cast<char>(0x80 | (code & 0x3F));
                } else {
                    s[w++] = static_cast<char>(0xE0 | (code >> 12));
                    s[w++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                    s[w++] = static_cast<char>(0x80 | (code & 0x3F));
                }
                i += 6;
                continue;
            }
        }
        s[w++] = s[i];
    }
    s.resize(w);
}

// "AB12" as 0-based row and column.
[[gnu::always_inline]] inline bool ParseReference(std::string_view ref, uint32_t& row,
                                                  uint32_t& column) {
    size_t i = 0;
    uint32_t col = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && i < 3)
        col = col * 26 + (ref[i++] - 'A' + 1);
    if (col == 0 || col > kMaxColumns) return false;
    if (i == ref.size()) return false;
    uint32_t r = 0;
    for (; i < ref.size(); ++i) {
        if (ref[i] < '0' || ref[i] > '9') return false;
        r = r * 10 + static_cast<uint32_t>(ref[i] - '0');
        if (r > kMaxRows) return false;  // and so never overflows
    }
    if (r == 0) return false;
    row = r - 1;
    column = col - 1;
    return true;
}

std::string Directory(const std::string& part) {
    size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relation's target, relative to the part's folder unless it starts with "/".
std::string Resolve(const std::string& folder, std::string_view target) {
    std::string path = target.size() && target[0] == '/' ? std::string(target.substr(1))
                                                         : folder + std::string(target);
    // Fold "a/../" away.
    std::vector<std::string> parts;
    std::stringstream in(path);
    for (std::string piece; std::getline(in, piece, '/');) {
        if (piece == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
    }
    std::string out;
    for (auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

struct Relation {
    std::string id, type, target;
};

}  // namespace

class WorkbookParser {
  public:
    explicit WorkbookParser(const ZipArchive& zip) : zip_(zip) {}

    Result<Workbook> Run() {
        std::string bookPart = "xl/workbook.xml";
        if (zip_.Contains("_rels/.rels")) {
            auto rels = Relations("_rels/.rels", "");
            if (!rels) return Fail(rels.error());
            for (auto& r : *rels)
                if (EndsWith(r.type, "/officeDocument")) bookPart = r.target;
        }
        auto bookText = zip_.Read(bookPart, kMaxPartSize);
        if (!bookText) return Fail(bookText.error());
        pugi::xml_document book;
        if (!book.load_buffer_inplace(bookText->data.get(), bookText->size, kParseFlags))
            return Fail(bookPart + " is not XML");
        std::string folder = Directory(bookPart);
        std::string relsPart = folder + "_rels/" + bookPart.substr(folder.size()) + ".rels";
        auto rels = Relations(relsPart, folder);
        if (!rels) return Fail(rels.error());

        auto shared = std::make_shared<WorkbookTexts>();
        for (auto& r : *rels) {
            if (!EndsWith(r.type, "/sharedStrings")) continue;
            if (auto error = ReadSharedStrings(r.target, *shared); !error.empty())
                return Fail(error);
        }

        Workbook out;
        pugi::xml_node sheets = Child(Child(book, "workbook"), "sheets");
        for (pugi::xml_node s = sheets.first_child(); s; s = s.next_sibling()) {
            if (s.type() != pugi::node_element || !Is(s.name(), "sheet")) continue;
            const char* name = Attr(s, "name");
            const char* id = Attr(s, "id");
            if (!name || !id) return Fail(bookPart + " lists a sheet without a name or relation");
            const Relation* rel = nullptr;
            for (auto& r : *rels)
                if (r.id == id) rel = &r;
            if (!rel) return Fail("sheet \"" + std::string(name) + "\" has no part");
            auto sheet = std::make_unique<WorkbookSheet>();
            sheet->name_ = name;
            sheet->shared_ = shared;
            if (auto error = ReadSheet(rel->target, *sheet); !error.empty()) return Fail(error);
            out.sheets_.push_back(std::move(sheet));
        }
        return out;
    }

  private:
    static bool EndsWith(std::string_view s, std::string_view tail) {
        return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
    }
    static Result<Workbook> Fail(const std::string& why) {
        return Result<Workbook>::Fail("workbook: " + why);
    }

    Result<std::vector<Relation>> Relations(const std::string& part, const std::string& folder) {
        using R = Result<std::vector<Relation>>;
        auto text = zip_.Read(part, kMaxPartSize);
        if (!text) return R::Fail(text.error());
        pugi::xml_document doc;
        if (!doc.load_buffer_inplace(text->data.get(), text->size, kParseFlags))
            return R::Fail(part + " is not XML");
        std::vector<Relation> out;
        pugi::xml_node root = Child(doc, "Relationships");
        for (pugi::xml_node r = root.first_child(); r; r = r.next_sibling()) {
            if (r.type() != pugi::node_element || !Is(r.name(), "Relationship")) continue;
            const char* id = Attr(r, "Id");
            const char* type = Attr(r, "Type");
            const char* target = Attr(r, "Target");
            if (!id || !type || !target) continue;
            out.push_back({id, type, Resolve(folder, target)});
        }
        return out;
    }

    std::string ReadSharedStrings(const std::string& part, WorkbookTexts& out) {
        auto text = zip_.Read(part, kMaxPartSize);
        if (!text) return text.error();
        // <sst><si> holds a <t>, or rich-text runs <r> each with one <t>; the
        // phonetic runs beside them are not the text.
        XmlScanner xml(text->data.get(), text->size);
        bool inSst = false, sstDone = false, inSi = false, runTextSeen = false;
        size_t textDepth = 0;  // of the <t> being read, or 0
        // Most strings are <si><t>text</t></si> with a text needing no decoding:
        // those are taken straight from the part, and any other form is left to
        // the scanner.
        auto quickStrings = [&] {
            const char* p = xml.Here();
            if (!p || xml.openCount() != 1) return;
            auto ignore = [](std::string_view, std::string_view) {};
            for (;;) {
                const char* q = p;
                while (*q == ' ' || *q == '\n' || *q == '\t' || *q == '\r') ++q;
                bool selfClosing = false;
                q = XmlScanner::PlainStartTag(q, "si", selfClosing, ignore);
                if (!q || selfClosing) return;
                q = XmlScanner::PlainStartTag(q, "t", selfClosing, ignore);
                if (!q || selfClosing) return;
                const char* start = q;
                bool escaped = false;  // holds "_x", which may start an escape
                for (; *q != '<'; ++q) {
                    if (*q == '&' || *q == '\r' || !*q) return;
                    escaped |= q[0] == '_' && q[1] == 'x';
                }
                if (!XmlScanner::At(q, "</t></si>")) return;
                std::string_view text(start, static_cast<size_t>(q - start));
                if (escaped) {
                    scratch_.assign(text);
                    DecodeEscapes(scratch_);
                    text = scratch_;
                }
                out.Add(text);
                q += 9;
                xml.Skip(q);
                p = q;
            }
        };
        for (;;) {
            if (inSst && !inSi) quickStrings();
            auto t = xml.Next();
            if (t == XmlScanner::End) break;
            if (t == XmlScanner::Error) return part + " is not XML: " + xml.error();
            const size_t d = xml.depth();
            if (t == XmlScanner::Text) {
                if (textDepth == d) xml.AppendText(scratch_);
            } else if (t == XmlScanner::Open) {
                std::string_view n = xml.name();
                if (d == 1) {
                    inSst = !sstDone && n == "sst";
                } else if (inSst && d == 2 && n == "si") {
                    inSi = true;
                    scratch_.clear();
                } else if (inSi && d == 3 && n == "t") {
                    textDepth = 3;
                } else if (inSi && d == 3 && n == "r") {
                    runTextSeen = false;
                } else if (inSi && d == 4 && n == "t" && !runTextSeen) {
                    runTextSeen = true;
                    textDepth = 4;
                }
            } else {  // Close
                if (d == textDepth) textDepth = 0;
                if (inSi && d == 2) {
                    inSi = false;
                    DecodeEscapes(scratch_);
                    out.Add(scratch_);
                } else if (inSst && d == 1) {
                    inSst = false;
                    sstDone = true;
                }
            }
        }
        return {};
    }

    // A sheet streamed tag by tag: <worksheet> holds a <dimension ref> and a
    // <sheetData> of <row r> of <c r t>, each with a value <v> or an inline <is>.
    std::string ReadSheet(const std::string& part, WorkbookSheet& sheet) {
        auto text = zip_.Read(part, kMaxPartSize);
        if (!text) return text.error();
        std::string where = part + " (sheet \"" + sheet.name_ + "\")";
        XmlScanner xml(text->data.get(), text->size);
        const auto& shared = *sheet.shared_;

        size_t rowCount = 0, columnCount = 0;
        bool inRoot = false, rootDone = false, dimensionSeen = false;
        bool sheetDataSeen = false, inSheetData = false, inRow = false, inCell = false;
        uint32_t nextRow = 0, rowIndex = 0, nextColumn = 0;
        size_t firstCell = 0;
        // The cell being read.
        WorkbookSheet::StoredCell cell{};
        std::string_view type, value;  // value: the <v>, in the part or in value_
        bool valueSeen = false, inlineSeen = false, inInline = false, runTextSeen = false;
        size_t textDepth = 0;  // of the <v> or <t> being read, or 0
        std::string_view raw;

        // A cell's start: its column from its reference, or the one after the last.
        auto openCell = [&](const std::string_view* ref) {
            uint32_t column = nextColumn;
            if (ref) {
                uint32_t refRow = 0;
                if (!ParseReference(*ref, refRow, column) || refRow != rowIndex)
                    return Failed(where + ": bad cell reference \"" + std::string(*ref) +
                                  "\" in row " + std::to_string(rowIndex + 1));
            }
            if (column >= kMaxColumns) return Failed(where + ": too many columns");
            if (sheet.cells_.size() > firstCell && column <= sheet.cells_.back().column)
                return Failed(where + ": cell " + CellReference(rowIndex, column) +
                              " is out of order");
            nextColumn = column + 1;
            columnCount = std::max<size_t>(columnCount, nextColumn);
            cell = {};
            cell.column = column;
            scratch_.clear();
            return true;
        };
        auto closeCell = [&](bool hasValue, std::string_view v) {
            if (!ReadCell(type, hasValue, v, shared, sheet, cell))
                return Failed(where + ": cell " + CellReference(rowIndex, cell.column) + ": " +
                              failure_);
            sheet.cells_.push_back(cell);
            return true;
        };
        // Most cells are <c r="B3" t="s"><v>12</v></c> or <c r="B3"/>: read those
        // straight from the part, a row's run of them at once, and leave any other
        // form to the scanner, which then reads it as it reads everything else.
        // False when a cell read so is wrong, as failure_ says.
        auto quickCells = [&] {
            const char* p = xml.Here();
            if (!p || xml.openCount() != 3) return true;
            for (;;) {
                const char* q = p;
                while (*q == ' ' || *q == '\n' || *q == '\t' || *q == '\r') ++q;
                std::string_view ref, cellType = "n";
                bool hasRef = false, hasType = false, selfClosing = false;
                q = XmlScanner::PlainStartTag(q, "c", selfClosing,
                                              [&](std::string_view name, std::string_view v) {
                                                  if (name == "r" && !hasRef) {
                                                      hasRef = true;
                                                      ref = v;
                                                  } else if (name == "t" && !hasType) {
                                                      hasType = true;
                                                      cellType = v;
                                                  }
                                              });
                if (!q) return true;
                bool hasValue = false;
                std::string_view v;
                if (!selfClosing) {
                    if (XmlScanner::At(q, "<v>")) {
                        const char* start = q + 3;
                        for (q = start; *q != '<'; ++q)
                            if (*q == '&' || *q == '\r' || !*q) return true;
                        if (!XmlScanner::At(q, "</v>")) return true;
                        hasValue = true;
                        v = {start, static_cast<size_t>(q - start)};
                        q += 4;
                    }
                    if (!XmlScanner::At(q, "</c>")) return true;
                    q += 4;
                }
                if (!openCell(hasRef ? &ref : nullptr)) return false;
                type = cellType;
                if (!closeCell(hasValue, v)) return false;
                xml.Skip(q);
                p = q;
            }
        };

        for (;;) {
            if (inRow && !inCell && !quickCells()) return failure_;
            auto t = xml.Next();
            if (t == XmlScanner::End) break;
            if (t == XmlScanner::Error) return where + " is not XML: " + xml.error();
            const size_t d = xml.depth();
            if (t == XmlScanner::Text) {
                if (textDepth != d) continue;
                if (d != 5) {
                    xml.AppendText(scratch_);
                } else if (value_.empty() && !valueCopied_ && xml.Plain()) {
                    value = xml.raw();  // the common case: one run needing no decoding
                } else {
                    if (!valueCopied_) value_.assign(value);
                    valueCopied_ = true;
                    xml.AppendText(value_);
                    value = value_;
                }
                continue;
            }
            std::string_view n = xml.name();
            if (t == XmlScanner::Close) {
                if (d == textDepth) textDepth = 0;
                if (inInline && d == 5) inInline = false;
                if (inCell && d == 4) {
                    inCell = false;
                    if (!closeCell(valueSeen, value)) return failure_;
                } else if (inRow && d == 3) {
                    inRow = false;
                    if (sheet.cells_.size() > firstCell)
                        sheet.rows_.push_back({rowIndex, static_cast<uint32_t>(firstCell)});
                } else if (inSheetData && d == 2) {
                    inSheetData = false;
                } else if (inRoot && d == 1) {
                    inRoot = false;
                    rootDone = true;
                }
                continue;
            }
            if (d == 1) {
                inRoot = !rootDone && n == "worksheet";
            } else if (inRoot && d == 2) {
                if (n == "sheetData" && !sheetDataSeen) {
                    sheetDataSeen = inSheetData = true;
                } else if (n == "dimension" && !dimensionSeen) {
                    dimensionSeen = true;
                    // A malformed dimension is ignored in favour of the cells.
                    if (xml.Attribute("ref", raw)) {
                        std::string_view r = Decoded(raw);
                        if (size_t colon = r.find(':'); colon != std::string_view::npos)
                            r = r.substr(colon + 1);
                        uint32_t lastRow = 0, lastColumn = 0;
                        if (ParseReference(r, lastRow, lastColumn)) {
                            rowCount = std::max<size_t>(rowCount, lastRow + size_t{1});
                            columnCount = std::max<size_t>(columnCount, lastColumn + size_t{1});
                            // Room for the stored range at once: a guess, not a limit.
                            sheet.cells_.reserve(std::min<size_t>(
                                (lastRow + size_t{1}) * (lastColumn + size_t{1}), size_t{1} << 16));
                        }
                    }
                }
            } else if (inSheetData && d == 3 && n == "row") {
                inRow = true;
                rowIndex = nextRow;
                if (xml.Attribute("r", raw)) {
                    std::string_view r = Decoded(raw);
                    uint32_t number = 0;
                    auto [end, ec] = std::from_chars(r.data(), r.data() + r.size(), number);
                    if (ec != std::errc() || end != r.data() + r.size() || number == 0 ||
                        number > kMaxRows)
                        return where + ": bad row number \"" + std::string(r) + "\"";
                    rowIndex = number - 1;
                }
                if (rowIndex >= kMaxRows) return where + ": too many rows";
                if (!sheet.rows_.empty() && rowIndex <= sheet.rows_.back().index)
                    return where + ": row " + std::to_string(rowIndex + 1) + " is out of order";
                nextRow = rowIndex + 1;
                rowCount = std::max<size_t>(rowCount, nextRow);
                firstCell = sheet.cells_.size();
                nextColumn = 0;
            } else if (inRow && d == 4 && n == "c") {
                inCell = true;
                std::string_view ref;
                const bool hasRef = xml.Attribute("r", raw);
                if (hasRef) ref = Decoded(raw);
                if (!openCell(hasRef ? &ref : nullptr)) return failure_;
                type = "n";
                if (xml.Attribute("t", raw)) {
                    type = Decoded(raw);  // stays until the next cell's reference
                }
                valueSeen = inlineSeen = false;
            } else if (inCell && d == 5) {
                if (n == "v" && !valueSeen) {
                    valueSeen = true;
                    value_.clear();
                    value = {};
                    valueCopied_ = false;
                    textDepth = 5;
                } else if (n == "is" && !inlineSeen) {
                    inlineSeen = inInline = true;
                }
            } else if (inInline && d == 6) {
                if (n == "t") textDepth = 6;
                if (n == "r") runTextSeen = false;
            } else if (inInline && d == 7 && n == "t" && !runTextSeen) {
                runTextSeen = true;
                textDepth = 7;
            }
        }
        sheet.rowCount_ = rowCount;
        sheet.columnCount_ = columnCount;
        return {};
    }

    // The cell's kind and value from its type, its <v> and its inline
    // text (in scratch_).
    [[gnu::always_inline]] bool ReadCell(std::string_view t, bool valueSeen, std::string_view value,
                                         const WorkbookTexts& shared, WorkbookSheet& sheet,
                                         WorkbookSheet::StoredCell& cell) {
        auto ownText = [&](std::string_view text, CellKind kind) {
            cell.kind = kind;
            cell.text = sheet.texts_.Add(text);
        };
        if (t == "inlineStr") {
            // A cell without its <is> holds the empty text.
            DecodeEscapes(scratch_);
            ownText(scratch_, CellKind::Text);
            return true;
        }
        if (!valueSeen) return true;  // a formatted cell without a value
        if (t == "n") {
            double number = 0;
            if (ReadShortestDecimal(value, number)) {
                // Kept as it stands: formatting the number would give the same text.
                cell.text = static_cast<uint32_t>(sheet.texts_.chars.size());
                cell.digits = static_cast<uint8_t>(value.size());
                sheet.texts_.chars.append(value);
            } else {
                auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
                if (ec != std::errc() || end != value.data() + value.size() ||
                    !std::isfinite(number))
                    return Failed("bad number \"" + std::string(value.substr(0, 40)) + "\"");
            }
            cell.kind = CellKind::Number;
            cell.number = number;
        } else if (t == "s") {
            // Digits only, as std::from_chars reads an unsigned number, inline.
            uint64_t index = 0;
            bool digits = !value.empty();
            for (size_t i = 0; digits && i < value.size(); ++i) {
                digits = value[i] >= '0' && value[i] <= '9' && index <= UINT32_MAX;
                index = index * 10 + static_cast<uint64_t>(value[i] - '0');
            }
            if (!digits || index >= shared.pieces.size())
                return Failed("no shared string \"" + std::string(value) + "\"");
            cell.kind = CellKind::Text;
            cell.sharedText = true;
            cell.text = static_cast<uint32_t>(index);
        } else if (t == "str" || t == "d") {
            value_.assign(value);
            DecodeEscapes(value_);
            ownText(value_, CellKind::Text);
        } else if (t == "e") {
            ownText(value, CellKind::Error);
        } else if (t == "b") {
            if (value != "0" && value != "1")
                return Failed("bad truth value \"" + std::string(value) + "\"");
            cell.kind = CellKind::Bool;
            cell.number = value == "1" ? 1 : 0;
        } else {
            return Failed("unknown cell type \"" + std::string(t) + "\"");
        }
        return true;
    }

    // An attribute's value, decoded only when it holds a reference or white space.
    std::string_view Decoded(std::string_view raw) {
        if (raw.find_first_of("&\t\n\r") == std::string_view::npos) return raw;
        attribute_.clear();
        XmlScanner::AppendDecoded(raw, attribute_);
        return attribute_;
    }

    // Keeps why a step failed for its caller; false.
    bool Failed(std::string why) {
        failure_ = std::move(why);
        return false;
    }

    const ZipArchive& zip_;
    std::string failure_;
    std::string scratch_;  // one cell's or shared string's text while it is read
    std::string value_;    // one cell's <v>, when it needed decoding
    bool valueCopied_ = false;
    std::string attribute_;  // one decoded attribute
};

Result<Workbook> Workbook::Open(std::string_view bytes) {
    auto zip = ZipArchive::Open(bytes);
    if (!zip) return Result<Workbook>::Fail("workbook: " + zip.error());
    return WorkbookParser(*zip).Run();
}

Result<Workbook> Workbook::OpenFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Result<Workbook>::Fail("workbook: cannot read " + path);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto book = Open(bytes.str());
    if (!book) return Result<Workbook>::Fail(book.error() + " (" + path + ")");
    return book;
}

}  // namespace engine
