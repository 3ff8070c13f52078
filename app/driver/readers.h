#pragma once
// What the driver reads off objects through the layers that own them. Each layer
// installs its reader; until then nothing can be read.
#include <functional>
#include <string>

namespace engine {
class GameObject;
}

namespace driver {

// The visible text of a label on the object (false when it has none).
bool ReadText(engine::GameObject* obj, std::string& out);
void SetTextReader(std::function<bool(engine::GameObject*, std::string&)> reader);

// Moves the device clock and the unmovable clock by seconds.
void MoveClocks(double seconds);
void SetClockMover(std::function<void(double)> mover);

}  // namespace driver
