#pragma once
// The list of names the game's code looks up in the configuration workbook
// (data/looked_up_names.txt), read into its groups. A group starts with
// "@ <sheet> <row> [+|at]" or "@ <sheet> owner"; the lines after it are its entries.
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tools_test {

struct LookedUpGroup {
    std::string sheet;
    size_t row = 0;
    std::string mode;  // "", "+", "at" or "owner"
    int line = 0;
    std::vector<std::pair<int, std::string>> entries;  // file line, entry text
};

inline std::vector<LookedUpGroup> ReadLookedUpGroups(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file);
    std::vector<LookedUpGroup> groups;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        if (text.empty() || text[0] == '#') continue;
        if (text[0] == '@') {
            std::istringstream words(text.substr(1));
            LookedUpGroup g;
            g.line = line;
            words >> g.sheet;
            std::string second;
            words >> second;
            if (second == "owner") {
                g.mode = "owner";
            } else {
                g.row = std::stoul(second);
                words >> g.mode;
            }
            groups.push_back(g);
        } else {
            if (groups.empty())
                throw std::runtime_error("entry before any group at line " + std::to_string(line));
            groups.back().entries.emplace_back(line, text);
        }
    }
    return groups;
}

}  // namespace tools_test
