/*
 * Turns a document held in memory into a stream of tokens, one for each call of Next, with names,
 * text and attribute values as views into the document, so its bytes must outlive them. Next reads
 * text itself and hands tags to StartTag and EndTag and the rarer forms to Markup; they share the
 * position at_, which moves past a construct once that has been read whole. The stack open_
 * carries nesting: StartTag pushes, EndTag or a pending self-close pops, and depth_ is taken while
 * the element is still on it. Decoding is separate work, done when a caller appends text or an
 * attribute value.
 */
#include "engine/io/xml_scanner.h"

#include <charconv>
#include <cstring>

namespace engine {
namespace {

// NUL is not a space here, so a loop that skips white space stops at the document's closing NUL.
constexpr xml_detail::ByteSet kSpaces(" \t\n\r", false);
bool IsSpace(char c) {
    return kSpaces(c);
}

// A name runs to white space or to a character that ends a name in a tag.
bool EndsName(char c) {
    return xml_detail::kEndsName(c);
}

// The name from `p` and where it ends; `local` is the part after any prefix.
const char* ScanName(const char* p, std::string_view& qualified, std::string_view& local) {
    const char* start = p;
    const char* localStart = p;
    while (!EndsName(*p)) {
        // Each colon moves the start of the local part, so "x:row" gives "row" and a name without
        // a colon is its own local name.
        if (*p == ':') localStart = p + 1;
        ++p;
    }
    qualified = {start, static_cast<size_t>(p - start)};
    local = {localStart, static_cast<size_t>(p - localStart)};
    return p;
}

// `code` must be at most 0x10FFFF, which AppendReference checks. For example 0xE9 takes the
// two-byte branch: 0xC0 | 3 and 0x80 | 0x29 give the bytes C3 A9.
void AppendUtf8(unsigned code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The reference at the start of `s` ("&amp;", "&#65;", "&#x41;") onto `out`,
// returning its length; 0 when it is none, and the '&' then stands as it is.
size_t AppendReference(std::string_view s, std::string& out) {
    // The semicolon must lie within the first 12 bytes, so a stray '&' does not search the rest of
    // a long text. The longest code point in plain form, "&#x10FFFF;", takes 10.
    size_t semicolon = s.substr(0, 12).find(';');
    if (semicolon == std::string_view::npos) return 0;
    std::string_view body = s.substr(1, semicolon - 1);
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (auto& [entity, c] : kNamed)
        if (body == entity) {
            out += c;
            return semicolon + 1;
        }
    if (body.size() < 2 || body[0] != '#') return 0;
    bool hex = body[1] == 'x';
    std::string_view digits = body.substr(hex ? 2 : 1);
    unsigned code = 0;
    auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    // The number must use up the whole body: "&#65x;" stops early at 'x' and "&#x;" has no digits,
    // so both stay as written. "&#x41;" gives digits "41" in base 16, so 'A' is appended and 6
    // returned.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || code == 0 ||
        code > 0x10FFFF)
        return 0;
    AppendUtf8(code, out);
    return semicolon + 1;
}

// Line ends as "\n"; in an attribute, every white space character as a space.
void AppendChars(std::string_view raw, bool references, bool attribute, std::string& out) {
    // The leading run that needs no change is appended in one piece; the loop below handles the
    // rest byte by byte.
    size_t plain = 0;
    while (plain < raw.size() && raw[plain] != '&' && raw[plain] != '\r' &&
           (!attribute || !IsSpace(raw[plain])))
        ++plain;
    out.append(raw.data(), plain);
    raw.remove_prefix(plain);
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '&' && references) {
            // A decoded character skips the white space step below, so "&#10;" in an attribute
            // stays a line feed while a literal one becomes a space.
            if (size_t n = AppendReference(raw.substr(i), out)) {
                i += n - 1;
                continue;
            }
        } else if (c == '\r') {
            // "\r\n" counts as one line end, so in an attribute it becomes a single space.
            if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
            c = '\n';
        }
        if (attribute && IsSpace(c)) c = ' ';
        out += c;
    }
}

}  // namespace

[[gnu::noinline]] XmlScanner::Token XmlScanner::Fail(const char* why) {
    // The message is built before at_ moves to the end. Since at_ still marks where the failed
    // construct began, the byte reported is that start, not the exact character at fault.
    error_ = std::string(why) + " at byte " + std::to_string(at_);
    at_ = doc_.size();
    return Error;
}

void XmlScanner::AppendText(std::string& out) const {
    // In character data '&' is literal, so references are left alone there, but line ends are
    // still converted.
    AppendChars(text_, !cdata_, false, out);
}

void XmlScanner::AppendDecoded(std::string_view raw, std::string& out) {
    AppendChars(raw, true, true, out);
}

XmlScanner::Token XmlScanner::Next() {
    if (closePending_) {
        closePending_ = false;
        // Depth is read before the pop, so the Close of "<a/>" at the root reports 1, as its Open
        // did. local_ still holds the name from StartTag.
        depth_ = open_.size();
        open_.pop_back();
        return Close;
    }
    const char* const begin = doc_.data();
    const char* const end = begin + doc_.size();
    while (at_ < doc_.size()) {
        const char* p = begin + at_;
        if (*p != '<') {
            const char* q = p;
            bool plain = true;
            for (;; ++q) {
                const char c = *q;
                if (c == '<' || !c) break;
                if (c == '&' || c == '\r') plain = false;
            }
            // The scan stops at '<' or a NUL. A NUL at `end` is the terminator and ends the last
            // text normally; an earlier one belongs to the content and is an error.
            if (q != end && !*q) return Fail("a NUL character");
            plain_ = plain;
            at_ = q - begin;
            if (open_.empty()) continue;  // white space around the root
            text_ = {p, static_cast<size_t>(q - p)};
            cdata_ = false;
            depth_ = open_.size();
            return Text;
        }
        if (p[1] == '/') return EndTag();
        if (p[1] != '!' && p[1] != '?') return StartTag();
        if (Token t = Markup(); t != End) return t;
    }
    if (!open_.empty()) return Fail("unclosed element");
    if (!rootSeen_) return Fail("no root element");
    return End;
}

// A comment, character data, a processing instruction or a declaration: rare,
// so kept out of the way of tags and texts. End means it was skipped.
[[gnu::noinline]] XmlScanner::Token XmlScanner::Markup() {
    std::string_view rest = doc_.substr(at_);
    if (rest.starts_with("<!--")) {
        // The search starts after the opening four bytes, so the dashes of "<!-->" cannot serve as
        // its end too.
        size_t close = rest.find("-->", 4);
        if (close == std::string_view::npos) return Fail("unclosed comment");
        at_ += close + 3;
    } else if (rest.starts_with("<![CDATA[")) {
        size_t close = rest.find("]]>", 9);
        if (close == std::string_view::npos) return Fail("unclosed character data");
        if (open_.empty()) return Fail("character data outside the root");
        text_ = rest.substr(9, close - 9);
        cdata_ = true;
        // Only a carriage return makes character data differ from its decoded form; an '&' does
        // not.
        plain_ = text_.find('\r') == std::string_view::npos;
        depth_ = open_.size();
        at_ += close + 3;
        return Text;
    } else if (rest.starts_with("<?")) {
        size_t close = rest.find("?>", 2);
        if (close == std::string_view::npos) return Fail("unclosed processing instruction");
        at_ += close + 2;
    } else if (rest.starts_with("<!")) {
        // A document type without an internal subset; nothing here declares one.
        size_t close = rest.find('>');
        // An open '[' before the first '>' means an internal subset, whose own '>' characters
        // would end the declaration too early.
        if (!open_.empty() || close == std::string_view::npos ||
            rest.substr(0, close).find('[') != std::string_view::npos)
            return Fail("unexpected declaration");
        at_ += close + 1;
    } else {
        return Fail("bad tag");
    }
    return End;
}

XmlScanner::Token XmlScanner::StartTag() {
    const char* const begin = doc_.data();
    std::string_view qualified, local;
    const char* p = ScanName(begin + at_ + 1, qualified, local);
    if (qualified.empty()) return Fail("bad tag");
    // Attributes stay readable through the tokens that follow, until the next start tag clears
    // them.
    attributes_.clear();
    for (;;) {
        const char* before = p;
        while (IsSpace(*p)) ++p;
        if (!*p) return Fail("unclosed tag");
        if (*p == '>' || *p == '/') break;
        // This comes after the test for the tag's end, so "<a>" passes without a space, while
        // a="1"b="2" fails at 'b' because no white space was skipped.
        if (p == before) return Fail("attributes not apart");
        std::string_view attribute, attributeLocal;
        p = ScanName(p, attribute, attributeLocal);
        if (attribute.empty()) return Fail("bad attribute");
        while (IsSpace(*p)) ++p;
        if (*p != '=') return Fail("attribute without a value");
        ++p;
        while (IsSpace(*p)) ++p;
        if (*p != '"' && *p != '\'') return Fail("unquoted attribute");
        const char quote = *p++;
        const char* value = p;
        while (*p != quote && *p != '<' && *p) ++p;
        if (!*p) return Fail("unclosed attribute");
        if (*p == '<') return Fail("'<' in an attribute");
        attributes_.emplace_back(attributeLocal, std::string_view(value, p - value));
        ++p;
    }
    bool selfClosing = *p == '/';
    if (selfClosing && p[1] != '>') return Fail("bad tag end");
    if (open_.empty() && rootSeen_) return Fail("a second root element");
    rootSeen_ = true;
    // Until here at_ has stayed on the '<', which lets each failure above report where the tag
    // starts.
    at_ = (p - begin) + (selfClosing ? 2 : 1);
    open_.push_back({qualified, local});
    local_ = local;
    depth_ = open_.size();
    // The Close of a self-closing tag is left to the next call of Next, which gives it before
    // reading on.
    closePending_ = selfClosing;
    return Open;
}

XmlScanner::Token XmlScanner::EndTag() {
    // The end tag can only name the innermost open element: compare with it
    // directly rather than scan a name first.
    if (open_.empty()) return Fail("end tag does not match");
    // The pair is copied, not referenced, because local is still needed up to the pop that
    // destroys the entry.
    const auto [qualified, local] = open_.back();
    const char* p = doc_.data() + at_ + 2;
    // The length test must come first to keep memcmp inside the document. The byte after the name
    // may then be the closing NUL, which also ends a name. That last test keeps "</rows>" from
    // closing "row".
    if (static_cast<size_t>(doc_.data() + doc_.size() - p) < qualified.size() ||
        std::memcmp(p, qualified.data(), qualified.size()) != 0 || !EndsName(p[qualified.size()]))
        return Fail("end tag does not match");
    p += qualified.size();
    while (IsSpace(*p)) ++p;
    if (*p != '>') return Fail("bad end tag");
    at_ = (p - doc_.data()) + 1;
    local_ = local;
    depth_ = open_.size();
    open_.pop_back();
    return Close;
}

}  // namespace engine
