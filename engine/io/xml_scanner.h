#pragma once
// A pull scanner over an XML document in memory, for the parts read in bulk (a
// workbook's sheets and shared strings), where a parse tree costs more than the
// reading. It yields each start tag, end tag and run of text in document order,
// checks that tags are well formed, nest and close, and copies nothing until a
// text is asked for decoded. A self-closing tag yields its Open, then its Close.
// The document must be followed by a NUL (as an archive's content and a
// std::string are): the scanner stops on it instead of checking bounds per byte.
//   XmlScanner xml(content.data.get(), content.size);
//   for (auto t = xml.Next(); t != XmlScanner::End; t = xml.Next())
//       if (t == XmlScanner::Error) return xml.error();
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

namespace xml_detail {
// A set of bytes, each looked up in one step; `nul` says whether it holds NUL.
struct ByteSet {
    bool has[256] = {};
    constexpr ByteSet(std::string_view bytes, bool nul) {
        for (unsigned char c : bytes) has[c] = true;
        has[0] = nul;
    }
    constexpr bool operator()(char c) const { return has[static_cast<unsigned char>(c)]; }
};
// Bytes that end a name in a tag, and those that end or spoil a plain value.
inline constexpr ByteSet kEndsName(" \t\n\r/>=<\"'", true);
inline constexpr ByteSet kEndsValue("\"<&\t\n\r", true);
}  // namespace xml_detail

class XmlScanner {
  public:
    enum Token { Open, Close, Text, End, Error };

    XmlScanner(const char* document, size_t size) : doc_(document, size) {}
    Token Next();

    // The current tag's name without its namespace prefix (Open and Close).
    std::string_view name() const { return local_; }
    // Elements around the current token, an Open or Close counting its own.
    size_t depth() const { return depth_; }
    // The raw value of the current start tag's first attribute of that local
    // name (decode it with AppendDecoded), or false when it has none.
    bool Attribute(std::string_view local, std::string_view& raw) const {
        for (auto& [name, value] : attributes_)
            if (name == local) {
                raw = value;
                return true;
            }
        return false;
    }
    // The current text as it stands in the document, and whether that is already
    // its decoded text (no reference, no carriage return).
    std::string_view raw() const { return text_; }
    bool Plain() const { return plain_; }
    // The current text, its references and line ends decoded, appended to `out`.
    void AppendText(std::string& out) const;
    // An attribute value's references decoded, its white space made spaces.
    static void AppendDecoded(std::string_view raw, std::string& out);
    // What is wrong and at which byte, after Error.
    const std::string& error() const { return error_; }

    // For a reader's own quick path over the simplest elements: where the scanner
    // stands (null while a self-closing tag's close is pending), how many elements
    // are open there, and stepping over what the reader read by itself from there,
    // which must be whole elements and white space inside the current element.
    const char* Here() const { return closePending_ ? nullptr : doc_.data() + at_; }
    size_t openCount() const { return open_.size(); }
    // The innermost open element's qualified name, or "" outside the root.
    std::string_view openName() const {
        return open_.empty() ? std::string_view() : open_.back().first;
    }
    void Skip(const char* to) { at_ = static_cast<size_t>(to - doc_.data()); }
    // Whether the NUL-ended bytes at `p` start with `literal` (read no further
    // than the first difference, so never past the NUL).
    static bool At(const char* p, std::string_view literal) {
        for (char c : literal)
            if (*p++ != c) return false;
        return true;
    }
    // The start tag at `p` when it has its plainest form: `<name`, then attributes
    // each after one or more spaces, `name="value"`, the value holding no
    // reference, white space, '<' or NUL, then `>` or `/>`. Calls
    // onAttribute(local name, value) for each in order, and returns the byte after
    // the tag; null when the tag is of any other form, which the scanner then reads.
    template <class OnAttribute>
    static const char* PlainStartTag(const char* p, std::string_view name, bool& selfClosing,
                                     OnAttribute&& onAttribute);

  private:
    Token Fail(const char* why);
    Token Markup();
    Token StartTag();
    Token EndTag();

    std::string_view doc_;
    size_t at_ = 0;
    size_t depth_ = 0;
    bool closePending_ = false;  // the self-closing tag just yielded closes next
    bool rootSeen_ = false;
    bool cdata_ = false;
    bool plain_ = false;
    std::string_view local_, text_;
    // Qualified and local names of the open elements.
    std::vector<std::pair<std::string_view, std::string_view>> open_;
    std::vector<std::pair<std::string_view, std::string_view>> attributes_;  // local, raw
    std::string error_;
};

template <class OnAttribute>
const char* XmlScanner::PlainStartTag(const char* p, std::string_view name, bool& selfClosing,
                                      OnAttribute&& onAttribute) {
    if (*p != '<' || !At(p + 1, name)) return nullptr;
    p += 1 + name.size();
    while (*p == ' ') {
        while (*p == ' ') ++p;
        const char* start = p;
        const char* local = p;
        for (; !xml_detail::kEndsName(*p); ++p)
            if (*p == ':') local = p + 1;
        if (p == start || p[0] != '=' || p[1] != '"') return nullptr;
        const std::string_view attribute(local, static_cast<size_t>(p - local));
        p += 2;
        const char* value = p;
        while (!xml_detail::kEndsValue(*p)) ++p;
        if (*p != '"') return nullptr;
        onAttribute(attribute, std::string_view(value, static_cast<size_t>(p - value)));
        ++p;
    }
    if (*p == '>') {
        selfClosing = false;
        return p + 1;
    }
    if (p[0] == '/' && p[1] == '>') {
        selfClosing = true;
        return p + 2;
    }
    return nullptr;
}

}  // namespace engine
