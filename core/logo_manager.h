#pragma once
// The loading scene's splash: its logo pictures and the health advisory, set in the
// scene. Nothing reads them; the splash is scene content.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/type_info.h"

namespace game {

class LogoManager : public engine::Component {
  public:
    std::vector<std::string> logoSprites;
    std::string str;

    static void Describe(engine::TypeBuilder<LogoManager>& b);
};

}  // namespace game
