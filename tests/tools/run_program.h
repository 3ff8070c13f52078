#pragma once

// Runs a program without a shell and hands back what it wrote to standard output.

#include <string>
#include <vector>

namespace tools_test {

struct ProgramResult {
    int exitCode = -1;
    std::string output;
};

ProgramResult RunProgram(const std::vector<std::string>& argv);

}  // namespace tools_test
