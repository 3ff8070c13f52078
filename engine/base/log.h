#pragma once
// The engine log: three levels, the recent lines kept so that tests and the driver
// can look back at what was written. Every line gets a running number that never
// restarts, so a place in the log stays valid when old lines are dropped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Log, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
    int64_t frame;
    int64_t number;  // 0 for the first line written in the run
};

class Log {
  public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // The kept lines, oldest first: once 200,000 are kept the older half is dropped.
    static const std::vector<LogLine>& Lines();
    // The number the next line written will get.
    static int64_t NextNumber();
    // Drops the kept lines; the numbering goes on.
    static void Clear();
    // Also print every line to standard error (off in tests unless asked).
    static void SetEcho(bool echo);
};

}  // namespace engine
