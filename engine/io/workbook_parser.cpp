// Reading the parts of an .xlsx file: the package relations, the workbook's sheet
// list, the shared strings and each worksheet's cells.
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <pugixml.hpp>
#include <sstream>

#include "engine/base/text_pieces.h"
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
// the text never grows; returns its new size.
size_t DecodeEscapes(char* s, size_t size) {
    size_t w = 0;
    for (size_t i = 0; i < size; ++i) {
        unsigned code = 0;
        if (s[i] == '_' && i + 6 < size && s[i + 1] == 'x' && s[i + 6] == '_') {
            auto [end, ec] = std::from_chars(s + i + 2, s + i + 6, code, 16);
            if (ec == std::errc() && end == s + i + 6) {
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
    return w;
}

void DecodeEscapes(std::string& s) {
    if (s.find("_x") == std::string::npos) return;
    s.resize(DecodeEscapes(s.data(), s.size()));
}

// Whether `inner` lies inside `outer` (compared as addresses, whatever their objects).
bool Within(std::string_view inner, std::string_view outer) {
    const std::less_equal<const char*> le;
    return le(outer.data(), inner.data()) &&
           le(inner.data() + inner.size(), outer.data() + outer.size());
}

// The first byte from `q` that ends a plain text or needs decoding ('<', '&', a
// carriage return or the NUL after the part), and whether a "_x", which may start
// an escape, stands before it. Sixteen bytes at a time where the processor can, as
// the part's padding allows.
[[gnu::always_inline]] inline const char* ScanText(const char* q, bool& escaped) {
#ifdef __SSE2__
    const __m128i lt = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&'), cr = _mm_set1_epi8('\r'),
                  nul = _mm_setzero_si128(), underscore = _mm_set1_epi8('_'),
                  x = _mm_set1_epi8('x');
    for (;; q += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 1));
        const unsigned stops = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, amp)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, nul)))));
        const unsigned escapes = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(v, underscore), _mm_cmpeq_epi8(next, x))));
        if (stops) {
            const unsigned at = static_cast<unsigned>(__builtin_ctz(stops));
            escaped |= (escapes & ((1u << at) - 1)) != 0;
            return q + at;
        }
        escaped |= escapes != 0;
    }
#else
    static constexpr xml_detail::ByteSet kStops("<&\r_", true);
    for (;; ++q) {
        while (!kStops(*q)) ++q;
        if (*q != '_') return q;
        escaped |= q[1] == 'x';
    }
#endif
}

bool IsSpace(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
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

// A cell in its plainest form, as most writers write nearly every cell:
// `<c`, then attributes r, s and t each after spaces, then `/>`, `></c>` or
// `><v>value</v></c>`. The reference takes ParseReference's form, the style is
// digits, the type letters, and the value holds no reference, carriage return or
// NUL. Read straight from the part in one pass, the reference as it is scanned.
struct PlainCell {
    std::string_view ref, type = "n", value;
    uint32_t row = 0, column = 0;  // from the reference
    bool hasRef = false, hasValue = false;
};

// The byte after the cell at `p`, or null for a cell of any other form (and for a
// reference ParseReference refuses), which the scanner then reads.
[[gnu::always_inline]] inline const char* ReadPlainCell(const char* p, PlainCell& c) {
    if (p[0] != '<' || p[1] != 'c') return nullptr;
    p += 2;
    c = PlainCell{};
    bool hasStyle = false, hasType = false;
    while (*p == ' ') {
        do ++p;
        while (*p == ' ');
        const char name = p[0];
        if (p[1] != '=' || p[2] != '"') return nullptr;
        p += 3;
        const char* const value = p;
        if (name == 'r' && !c.hasRef) {
            c.hasRef = true;
            uint32_t col = 0, row = 0;
            for (int letters = 0; letters < 3 && *p >= 'A' && *p <= 'Z'; ++letters)
                col = col * 26 + static_cast<uint32_t>(*p++ - 'A' + 1);
            if (col == 0 || col > kMaxColumns) return nullptr;
            const char* const digits = p;
            for (; *p >= '0' && *p <= '9'; ++p) {
                row = row * 10 + static_cast<uint32_t>(*p - '0');
                if (row > kMaxRows) return nullptr;  // and so never overflows
            }
            if (p == digits || row == 0) return nullptr;
            c.row = row - 1;
            c.column = col - 1;
        } else if (name == 's' && !hasStyle) {
            hasStyle = true;
            while (*p >= '0' && *p <= '9') ++p;
        } else if (name == 't' && !hasType) {
            hasType = true;
            while ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')) ++p;
            c.type = {value, static_cast<size_t>(p - value)};
        } else {
            return nullptr;
        }
        if (*p != '"') return nullptr;
        if (name == 'r') c.ref = {value, static_cast<size_t>(p - value)};
        ++p;
    }
    if (p[0] == '/' && p[1] == '>') return p + 2;
    if (p[0] != '>') return nullptr;
    ++p;
    if (p[0] == '<' && p[1] == '/' && p[2] == 'c' && p[3] == '>') return p + 4;
    if (p[0] != '<' || p[1] != 'v' || p[2] != '>') return nullptr;
    p += 3;
    const char* const value = p;
    for (; *p != '<'; ++p)
        if (*p == '&' || *p == '\r' || !*p) return nullptr;
    if (!XmlScanner::At(p, "</v></c>")) return nullptr;
    c.hasValue = true;
    c.value = {value, static_cast<size_t>(p - value)};
    return p + 8;
}

// Fixed-width reads of a part's bytes: its padding (ZipArchive::kPadding) makes a
// word at any place up to its end safe to read.
inline uint64_t Word(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Up to eight bytes to compare with a word of the part, and the mask that keeps them.
struct WordLiteral {
    uint64_t bytes = 0, mask = 0;
    size_t size = 0;
};

constexpr WordLiteral MakeWordLiteral(std::string_view text) {
    std::array<char, 8> bytes{}, mask{};
    for (size_t i = 0; i < text.size() && i < 8; ++i) {
        bytes[i] = text[i];
        mask[i] = static_cast<char>(0xFF);
    }
    return {std::bit_cast<uint64_t>(bytes), std::bit_cast<uint64_t>(mask), text.size()};
}

[[gnu::always_inline]] inline bool Starts(const char* p, const WordLiteral& literal) {
    return (Word(p) & literal.mask) == literal.bytes;
}

constexpr WordLiteral kStringStart = MakeWordLiteral("<si><t>"),
                      kStringEnd = MakeWordLiteral("</t></si"),  // and its '>'
    kRowEnd = MakeWordLiteral("</row>");
constexpr WordLiteral kCellWithReference = MakeWordLiteral("<c r=\""),
                      kStyle = MakeWordLiteral(" s=\""), kSharedType = MakeWordLiteral(" t=\"s\""),
                      kNumberType = MakeWordLiteral(" t=\"n\""),
                      kSelfClosed = MakeWordLiteral("/>"), kNoValue = MakeWordLiteral("></c>"),
                      kValue = MakeWordLiteral("><v>"), kValueEnd = MakeWordLiteral("</v></c>");

// A row's number as its cells' references end it: its digits and the closing quote.
WordLiteral RowKey(uint32_t rowIndex) {
    char text[12];
    auto [end, ec] = std::to_chars(text, text + sizeof text - 1, rowIndex + 1);
    *end++ = '"';
    return MakeWordLiteral({text, static_cast<size_t>(end - text)});
}

// The plainest cell of all, as most writers write nearly every one: `<c r="B7"` in
// the row of `rowKey`, then ` s="digits"` and ` t="s"` or ` t="n"` if any, then
// `/>`, `></c>`, or `><v>` a number in its shortest form or a shared string's
// index, and `</v></c>`. Read in one pass, the number's text copied to `texts`.
// The byte after the cell, or null, with nothing changed, for a cell of any other
// form, one out of order, or one that is wrong: ReadPlainCell and the general
// steps then read it.
[[gnu::always_inline]] inline const char* ReadPlainestCell(
    const char* p, const WordLiteral& rowKey, uint32_t& nextColumn, size_t sharedCount,
    WorkbookTexts& texts, std::vector<WorkbookSheet::StoredCell>& cells) {
    auto digit = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(c) - '0'); };
    auto letter = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(c) - 'A'); };
    if (!Starts(p, kCellWithReference)) return nullptr;
    p += kCellWithReference.size;
    uint32_t column = letter(*p) + 1;  // 1-based while read
    if (column > 26) return nullptr;
    ++p;
    for (int more = 0; more < 2 && letter(*p) < 26; ++more) column = column * 26 + letter(*p++) + 1;
    if (column > kMaxColumns || column <= nextColumn) return nullptr;
    if (!Starts(p, rowKey)) return nullptr;
    p += rowKey.size;
    if (Starts(p, kStyle)) {
        p += kStyle.size;
        while (digit(*p) < 10) ++p;
        if (*p++ != '"') return nullptr;
    }
    bool shared = false;
    if (Starts(p, kSharedType)) {
        shared = true;
        p += kSharedType.size;
    } else if (Starts(p, kNumberType)) {
        p += kNumberType.size;
    }
    WorkbookSheet::StoredCell cell;
    cell.column = static_cast<uint16_t>(column - 1);
    if (Starts(p, kSelfClosed)) {
        p += kSelfClosed.size;
    } else if (Starts(p, kNoValue)) {
        p += kNoValue.size;
    } else if (Starts(p, kValue)) {
        p += kValue.size;
        const char* const value = p;
        if (shared) {
            uint32_t index = 0;
            for (; digit(*p) < 10; ++p) index = index * 10 + digit(*p);
            if (p == value || p - value > 9 || index >= sharedCount) return nullptr;
            cell.kind = CellKind::Text;
            cell.flags = WorkbookSheet::kSharedText;
            cell.text.offset = index;
        } else {
            // A number in its shortest form, as ReadShortestDecimal takes it: "0", or
            // an optional "-", digits not starting with 0 and an optional fraction
            // not ending with one, at most 15 digits in all, and not "-0".
            const bool negative = *p == '-';
            p += negative;
            const char* const whole = p;
            while (digit(*p) < 10) ++p;
            const size_t wholeSize = static_cast<size_t>(p - whole);
            if (wholeSize == 0 || (*whole == '0' && wholeSize > 1)) return nullptr;
            size_t fraction = 0;
            if (*p == '.') {
                const char* const point = ++p;
                while (digit(*p) < 10) ++p;
                fraction = static_cast<size_t>(p - point);
                if (fraction == 0 || p[-1] == '0') return nullptr;
            }
            if (wholeSize + fraction > 15 || (negative && *whole == '0' && fraction == 0))
                return nullptr;
            cell.kind = CellKind::Number;
        }
        const char* const end = p;
        if (!Starts(p, kValueEnd)) return nullptr;
        p += kValueEnd.size;
        if (!shared) {
            const std::string_view text(value, static_cast<size_t>(end - value));
            if (!(text.size() <= WorkbookTexts::kShort ? texts.OwnShort(text, cell.text)
                                                       : texts.Own(text, cell.text)))
                return nullptr;
        }
    } else {
        return nullptr;
    }
    cells.push_back(cell);
    nextColumn = column;
    return p;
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
    std::vector<std::string_view> parts;
    ForEachPiece(path, "/", [&parts](size_t, std::string_view piece) {
        if (piece == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        return true;
    });
    std::string out;
    out.reserve(path.size());
    for (std::string_view p : parts) {
        if (!out.empty()) out += '/';
        out.append(p);
    }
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
        // The strings stand in the part, which the texts then keep; those of a
        // second shared strings part (which no writer makes) are copied.
        const bool keep = !out.part;
        char* const base = text->data.get();
        bool tooMuch = false;
        auto add = [&](std::string_view s) {
            WorkbookTexts::Piece piece;
            if (keep && Within(s, {base, text->size}))
                piece = WorkbookTexts::InPart(base, s);
            else if (!out.Own(s, piece))
                tooMuch = true;
            out.pieces.push_back(piece);
        };
        // <sst><si> holds a <t>, or rich-text runs <r> each with one <t>; the
        // phonetic runs beside them are not the text.
        XmlScanner xml(base, text->size);
        bool inSst = false, sstDone = false, inSi = false, runTextSeen = false;
        size_t textDepth = 0;  // of the <t> being read, or 0
        // Most strings are <si><t>text</t></si> with a text needing no decoding
        // but of its escapes: those are taken straight from the part (their escapes
        // decoded in place, the text only shrinking), and any other form is left
        // to the scanner.
        auto quickStrings = [&] {
            const char* p = xml.Here();
            if (!p || xml.openCount() != 1) return;
            auto ignore = [](std::string_view, std::string_view) {};
            for (;; p += kStringEnd.size + 1) {
                const char* q = p;
                while (IsSpace(*q)) ++q;
                if (Starts(q, kStringStart)) {
                    q += kStringStart.size;
                } else {
                    bool selfClosing = false;
                    q = XmlScanner::PlainStartTag(q, "si", selfClosing, ignore);
                    if (!q || selfClosing) break;
                    q = XmlScanner::PlainStartTag(q, "t", selfClosing, ignore);
                    if (!q || selfClosing) break;
                }
                const char* start = q;
                bool escaped = false;  // holds "_x", which may start an escape
                q = ScanText(q, escaped);
                if (!Starts(q, kStringEnd) || q[kStringEnd.size] != '>') break;
                size_t size = static_cast<size_t>(q - start);
                // Only this piece of the part changes, which the scanner is past.
                if (escaped) size = DecodeEscapes(base + (start - base), size);
                if (keep) {
                    out.pieces.push_back(WorkbookTexts::InPart(base, {start, size}));
                } else {
                    add({start, size});
                    if (tooMuch) break;
                }
                p = q;
            }
            xml.Skip(p);
        };
        for (;;) {
            if (inSst && !inSi) quickStrings();
            if (tooMuch) return part + " holds too much text";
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
                    // Room for the strings at once: a guess bounded by the part's size.
                    uint32_t count = 0;
                    std::string_view raw;
                    if (inSst && xml.Attribute("uniqueCount", raw) &&
                        std::from_chars(raw.data(), raw.data() + raw.size(), count).ec ==
                            std::errc())
                        out.pieces.reserve(out.pieces.size() +
                                           std::min<size_t>(count, text->size / 16));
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
                    add(scratch_);
                    if (tooMuch) return part + " holds too much text";
                } else if (inSst && d == 1) {
                    inSst = false;
                    sstDone = true;
                }
            }
        }
        if (keep) out.part = std::move(text->data);
        return {};
    }

    // A sheet streamed tag by tag: <worksheet> holds a <dimension ref> and a
    // <sheetData> of <row r> of <c r t>, each with a value <v> or an inline <is>.
    std::string ReadSheet(const std::string& part, WorkbookSheet& sheet) {
        // One buffer for every sheet's part in turn: the cells copy the few texts
        // they keep of it, and the workbook takes only the memory it keeps.
        auto read = zip_.ReadInto(part, kMaxPartSize, sheetPart_);
        if (!read) return read.error();
        std::string where = part + " (sheet \"" + sheet.name_ + "\")";
        XmlScanner xml(sheetPart_.data.get(), sheetPart_.size);
        // Room for the numbers' texts at once: a guess from the part's size.
        sheet.texts_.Reserve(std::min<size_t>(sheetPart_.size / 16, size_t{1} << 16));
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
        WordLiteral rowKey;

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
            cell.column = static_cast<uint16_t>(column);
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
        auto startRow = [&](uint32_t index) {
            rowIndex = index;
            nextRow = rowIndex + 1;
            rowCount = std::max<size_t>(rowCount, nextRow);
            firstCell = sheet.cells_.size();
            nextColumn = 0;
            rowKey = RowKey(rowIndex);
        };
        auto endRow = [&] {
            if (sheet.cells_.size() > firstCell)
                sheet.rows_.push_back({rowIndex, static_cast<uint32_t>(firstCell)});
        };
        // A row's `</row>` and the next row's plain start tag (see
        // XmlScanner::PlainStartTag), its number in order: the byte after them, or
        // null, with nothing changed, for any other form, which the scanner reads.
        auto quickNextRow = [&](const char* p) -> const char* {
            if (!Starts(p, kRowEnd) || xml.openName() != "row") return nullptr;
            p += kRowEnd.size;
            while (IsSpace(*p)) ++p;
            std::string_view number;
            bool numbered = false, selfClosing = false;
            p = XmlScanner::PlainStartTag(p, "row", selfClosing,
                                          [&](std::string_view name, std::string_view value) {
                                              if (numbered || name != "r") return;
                                              numbered = true;
                                              number = value;
                                          });
            if (!p || selfClosing) return nullptr;
            uint32_t index = nextRow;
            if (numbered) {
                if (number.empty() || number.size() > 7) return nullptr;
                uint32_t n = 0;
                for (char c : number) {
                    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
                    if (digit > 9) return nullptr;
                    n = n * 10 + digit;
                }
                if (n == 0 || n > kMaxRows) return nullptr;
                index = n - 1;
            }
            if (index >= kMaxRows) return nullptr;
            const bool stored = sheet.cells_.size() > firstCell;
            if ((stored && index <= rowIndex) ||
                (!stored && !sheet.rows_.empty() && index <= sheet.rows_.back().index))
                return nullptr;
            endRow();
            startRow(index);
            return p;
        };
        // Plain cells (see ReadPlainestCell and ReadPlainCell) straight from the part,
        // a run of them at once, from row to row, leaving any other form to the
        // scanner, which then reads it as it reads everything else. A number in its
        // shortest form, a shared string's index and an empty cell are taken on the
        // spot; any other plain cell, or one that is wrong, goes through the general
        // steps above, which give the same cells and errors. False when a cell read
        // so is wrong, as failure_ says.
        PlainCell plain;
        const size_t sharedCount = shared.pieces.size();
        auto quickCells = [&] {
            const char* p = xml.Here();
            if (!p || xml.openCount() != 3) return true;
            // Kept in registers while the run lasts.
            uint32_t next = nextColumn;
            size_t widest = columnCount;
            for (;;) {
                // The row's key copied, so that no store to the cells makes it read again.
                const WordLiteral key = rowKey;
                for (;;) {
                    while (IsSpace(*p)) ++p;
                    const char* q =
                        ReadPlainestCell(p, key, next, sharedCount, sheet.texts_, sheet.cells_);
                    if (!q) break;
                    p = q;
                }
                widest = std::max<size_t>(widest, next);
                const char* q = ReadPlainCell(p, plain);
                if (!q) {
                    q = quickNextRow(p);
                    if (!q) break;
                    next = 0;
                } else if (QuickCell(plain, sheet, shared, rowIndex, firstCell, next)) {
                    widest = std::max<size_t>(widest, next);
                } else {
                    nextColumn = next;
                    columnCount = widest;
                    if (!openCell(plain.hasRef ? &plain.ref : nullptr)) return false;
                    type = plain.type;
                    if (!closeCell(plain.hasValue, plain.value)) return false;
                    next = nextColumn;
                    widest = columnCount;
                }
                p = q;
            }
            xml.Skip(p);
            nextColumn = next;
            columnCount = widest;
            return true;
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
                    endRow();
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
                            sheet.rows_.reserve(std::min<size_t>(lastRow + size_t{1}, 1 << 16));
                        }
                    }
                }
            } else if (inSheetData && d == 3 && n == "row") {
                inRow = true;
                uint32_t index = nextRow;
                if (xml.Attribute("r", raw)) {
                    std::string_view r = Decoded(raw);
                    uint32_t number = 0;
                    auto [end, ec] = std::from_chars(r.data(), r.data() + r.size(), number);
                    if (ec != std::errc() || end != r.data() + r.size() || number == 0 ||
                        number > kMaxRows)
                        return where + ": bad row number \"" + std::string(r) + "\"";
                    index = number - 1;
                }
                if (index >= kMaxRows) return where + ": too many rows";
                if (!sheet.rows_.empty() && index <= sheet.rows_.back().index)
                    return where + ": row " + std::to_string(index + 1) + " is out of order";
                startRow(index);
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
        // Rows ascend below rowCount and cells ascend below columnCount within a row,
        // so as many as the range holds are all of them.
        sheet.dense_ =
            sheet.rows_.size() == rowCount && sheet.cells_.size() == rowCount * columnCount;
        return {};
    }

    // The cell's kind and value from its type, its <v> and its inline
    // text (in scratch_).
    [[gnu::always_inline]] bool ReadCell(std::string_view t, bool valueSeen, std::string_view value,
                                         const WorkbookTexts& shared, WorkbookSheet& sheet,
                                         WorkbookSheet::StoredCell& cell) {
        auto ownText = [&](std::string_view text, CellKind kind) {
            cell.kind = kind;
            return Place(text, sheet.texts_, cell.text);
        };
        if (t == "inlineStr") {
            // A cell without its <is> holds the empty text.
            DecodeEscapes(scratch_);
            return ownText(scratch_, CellKind::Text);
        }
        if (!valueSeen) return true;  // a formatted cell without a value
        if (t == "n") {
            double number = 0;
            cell.kind = CellKind::Number;
            if (ReadShortestDecimal(value, number)) {
                // Kept as it stands: formatting the number would give the same text.
                if (!Place(value, sheet.texts_, cell.text)) return false;
            } else {
                auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
                if (ec != std::errc() || end != value.data() + value.size() ||
                    !std::isfinite(number))
                    return Failed("bad number \"" + std::string(value.substr(0, 40)) + "\"");
                if (!Place(ShortestDecimal(number), sheet.texts_, cell.text)) return false;
            }
            if (number == 0 && std::signbit(number)) cell.flags = WorkbookSheet::kNegativeZero;
        } else if (t == "s") {
            if (!SharedIndex(value, shared, cell.text.offset))
                return Failed("no shared string \"" + std::string(value) + "\"");
            cell.kind = CellKind::Text;
            cell.flags = WorkbookSheet::kSharedText;
        } else if (t == "str" || t == "d") {
            value_.assign(value);
            DecodeEscapes(value_);
            return ownText(value_, CellKind::Text);
        } else if (t == "e") {
            return ownText(value, CellKind::Error);
        } else if (t == "b") {
            if (value != "0" && value != "1")
                return Failed("bad truth value \"" + std::string(value) + "\"");
            cell.kind = CellKind::Bool;
            cell.text.offset = value == "1" ? 1 : 0;
        } else {
            return Failed("unknown cell type \"" + std::string(t) + "\"");
        }
        return true;
    }

    // A plain cell taken on the spot: a number in its shortest form, a shared
    // string's index, an empty cell, each in its place in the row. False, with
    // nothing changed, for any other and for anything wrong.
    [[gnu::always_inline]] static bool QuickCell(const PlainCell& c, WorkbookSheet& sheet,
                                                 const WorkbookTexts& shared, uint32_t rowIndex,
                                                 size_t firstCell, uint32_t& nextColumn) {
        auto& cells = sheet.cells_;
        const uint32_t column = c.hasRef ? c.column : nextColumn;
        if (c.hasRef && c.row != rowIndex) return false;
        if (column >= kMaxColumns) return false;
        if (cells.size() > firstCell && column <= cells.back().column) return false;
        CellKind kind = CellKind::Empty;
        WorkbookTexts::Piece text;
        double number = 0;
        if (c.hasValue) {
            if (c.type.size() != 1) return false;
            if (c.type[0] == 'n') {
                if (!ReadShortestDecimal(c.value, number)) return false;
                if (!sheet.texts_.Own(c.value, text)) return false;
                kind = CellKind::Number;
            } else if (c.type[0] == 's') {
                if (!SharedIndex(c.value, shared, text.offset)) return false;
                kind = CellKind::Text;
            } else {
                return false;
            }
        } else if (c.type == "inlineStr") {
            return false;
        }
        nextColumn = column + 1;
        // Written where it stays, field by field: a copy of a cell just made would
        // read back bytes that are still on their way.
        WorkbookSheet::StoredCell& cell = cells.emplace_back();
        cell.column = static_cast<uint16_t>(column);
        cell.kind = kind;
        cell.flags = kind == CellKind::Text ? WorkbookSheet::kSharedText : 0;
        cell.text = text;
        return true;
    }

    // A shared string's index: digits only (as std::from_chars reads an unsigned
    // number), naming one of the strings.
    [[gnu::always_inline]] static bool SharedIndex(std::string_view value,
                                                   const WorkbookTexts& shared, uint32_t& out) {
        if (value.empty()) return false;
        uint64_t index = 0;
        for (char c : value) {
            const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
            if (digit > 9 || index > UINT32_MAX) return false;
            index = index * 10 + digit;
        }
        if (index >= shared.pieces.size()) return false;
        out = static_cast<uint32_t>(index);
        return true;
    }

    // A copy of a cell's text in the sheet's own characters (false when those are
    // full, as failure_ says).
    bool Place(std::string_view text, WorkbookTexts& texts, WorkbookTexts::Piece& out) {
        return texts.Own(text, out) || Failed("the sheet holds too much text");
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
    std::string attribute_;          // one decoded attribute
    ZipArchive::Content sheetPart_;  // the part of the sheet being read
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
