/*
 * Appends each message to one in-memory list, stamped with the frame and a running number, and
 * optionally echoes it to standard error. The level helpers all go through Write.
 */
#include "engine/base/log.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/time.h"

namespace engine {
namespace {
std::vector<LogLine>& Store() {
    static std::vector<LogLine> lines;
    return lines;
}
int64_t& Written() {
    static int64_t count = 0;
    return count;
}
bool& Echo() {
    static bool echo = std::getenv("GAME_LOG_ECHO") != nullptr;
    return echo;
}
constexpr size_t kKeep = 200000;
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    auto& lines = Store();
    // Dropping 100,000 lines at once keeps the costly shift to the front rare. It also invalidates
    // references into the list.
    if (lines.size() >= kKeep) lines.erase(lines.begin(), lines.begin() + kKeep / 2);
    lines.push_back({level, std::string(text), Time::frameCount(), Written()++});
    if (Echo()) {
        static const char* tags[] = {"log", "warning", "error"};
        // A string_view need not end in a null character, so the length is passed along.
        std::fprintf(stderr, "[%s] %.*s\n", tags[static_cast<int>(level)],
                     static_cast<int>(text.size()), text.data());
    }
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Log, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}
const std::vector<LogLine>& Log::Lines() {
    return Store();
}
int64_t Log::NextNumber() {
    return Written();
}
void Log::Clear() {
    Store().clear();
}
void Log::SetEcho(bool echo) {
    Echo() = echo;
}

}  // namespace engine
