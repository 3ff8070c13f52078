/*
 * Keeps one text reader and one clock mover in function-local statics, built on first use whatever
 * the order of static initialisation; until each is installed, ReadText returns false without
 * touching out and MoveClocks does nothing.
 */
#include "app/driver/readers.h"

namespace driver {
namespace {
std::function<bool(engine::GameObject*, std::string&)>& TextReader() {
    static std::function<bool(engine::GameObject*, std::string&)> f;
    return f;
}
std::function<void(double)>& ClockMover() {
    static std::function<void(double)> f;
    return f;
}
}  // namespace

bool ReadText(engine::GameObject* obj, std::string& out) {
    return TextReader() && TextReader()(obj, out);
}
void SetTextReader(std::function<bool(engine::GameObject*, std::string&)> reader) {
    TextReader() = std::move(reader);
}
void MoveClocks(double seconds) {
    if (ClockMover()) ClockMover()(seconds);
}
void SetClockMover(std::function<void(double)> mover) {
    ClockMover() = std::move(mover);
}

}  // namespace driver
