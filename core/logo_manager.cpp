/*
 * Binds the splash component's two members to the names scene data uses.
 */
#include "core/logo_manager.h"

#include "engine/scene/fields.h"

namespace game {

void LogoManager::Describe(engine::TypeBuilder<LogoManager>& b) {
    b.Field("logoSprites", &LogoManager::logoSprites).Field("str", &LogoManager::str);
}

}  // namespace game
