/*
 * Turns script text into numbered lines of words, and matches texts against star patterns.
 * ParseScript cuts the text at line feeds, skips blank and '#' lines and hands each remaining line
 * to SplitLine. A line with an open quote goes to errors and parsing carries on, so one pass
 * gathers the errors of the whole script. Matches keeps no state and needs neither of the others.
 */
#include "app/driver/script.h"

namespace driver {

// Must leave out.raw alone: ParseScript passes a view of it as text.
bool SplitLine(std::string_view text, Line& out, std::string& error) {
    out.words.clear();
    out.quoted.clear();
    out.offsets.clear();
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
        if (i >= text.size()) break;
        out.offsets.push_back(i);
        std::string word;
        if (text[i] == '"') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                char c = text[i++];
                if (c == '\\' && i < text.size()) {
                    char n = text[i++];
                    // An escaped n gives a line feed; any other escaped character stands for
                    // itself.
                    word += n == 'n' ? '\n' : n;
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            if (!closed) {
                error = "a quote is not closed";
                return false;
            }
            // The closing quote ends the word even with no blank after it: "a"b gives a and b.
            out.words.push_back(word);
            out.quoted.push_back(true);
        } else {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r')
                word += text[i++];
            out.words.push_back(word);
            out.quoted.push_back(false);
        }
    }
    return true;
}

std::vector<Line> ParseScript(std::string_view text, std::vector<std::string>& errors) {
    std::vector<Line> lines;
    int number = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        // Skipped lines count too, so an error names the line's place in the script.
        ++number;
        pos = end + 1;
        size_t first = raw.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || raw[first] == '#') {
            if (end == text.size()) break;
            continue;
        }
        Line line;
        line.number = number;
        line.raw = std::string(raw.substr(first));
        while (!line.raw.empty() && (line.raw.back() == '\r' || line.raw.back() == ' '))
            line.raw.pop_back();
        std::string error;
        if (!SplitLine(line.raw, line, error))
            errors.push_back("line " + std::to_string(number) + ": " + error);
        else
            lines.push_back(std::move(line));
        if (end == text.size()) break;
    }
    return lines;
}

bool Matches(std::string_view p, std::string_view t) {
    // Greedy match with backtracking on the last star.
    size_t pi = 0, ti = 0, star = std::string_view::npos, mark = 0;
    while (ti < t.size()) {
        if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = ti;
        } else if (pi < p.size() && p[pi] == t[ti]) {
            ++pi;
            ++ti;
        } else if (star != std::string_view::npos) {
            // On a mismatch the last star swallows one more character and matching resumes behind
            // it. With a*c on abcbc, the first c matches too early; the star then grows to "bcb"
            // and the final c fits.
            pi = star + 1;
            ti = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

}  // namespace driver
