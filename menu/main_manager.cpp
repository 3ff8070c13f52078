#include "menu/main_manager.h"

#include "engine/core/fields.h"

namespace game {

void MainManager::Init() {
    canvas = engine::Find("Canvas");
}

engine::GameObject* MainManager::Canvas() {
    if (!canvas) Init();
    return canvas.get();
}

engine::GameObject* MainManager::FindOnCanvas(std::string_view path) {
    engine::GameObject* root = Canvas();
    return root ? root->Find(path) : nullptr;
}

void MainManager::Describe(engine::TypeBuilder<MainManager>& b) {
    b.Field("cheatTrans", &MainManager::cheatTrans);
}

}  // namespace game
