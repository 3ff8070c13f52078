#pragma once
// The engine log: three levels, every line kept so that tests and the driver can
// look back at what was written.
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
};

class Log {
  public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    static const std::vector<LogLine>& Lines();
    static void Clear();
    // Also print every line to standard error (off in tests unless asked).
    static void SetEcho(bool echo);
};

}  // namespace engine
