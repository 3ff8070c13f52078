#pragma once
// The driver's script language: one command a line, words separated by blanks,
// texts in double quotes (\" and \\ inside), '#' lines and blank lines ignored.
#include <string>
#include <string_view>
#include <vector>

namespace driver {

struct Line {
    int number = 0;
    std::string raw;
    std::vector<std::string> words;  // quotes removed
    std::vector<bool> quoted;        // which words were written in quotes
    std::vector<size_t> offsets;     // where each word starts in raw (at its quote, if any)
};

// Splits `text` into out's words, their quoting and offsets into `text`; false (with
// a message) when a quote is left open.
bool SplitLine(std::string_view text, Line& out, std::string& error);
std::vector<Line> ParseScript(std::string_view text, std::vector<std::string>& errors);

// '*' matches any run of characters; everything else matches itself.
bool Matches(std::string_view pattern, std::string_view text);

}  // namespace driver
