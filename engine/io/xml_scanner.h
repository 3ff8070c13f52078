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

}  // namespace engine
