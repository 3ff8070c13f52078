#pragma once
// The launcher's code step: the code package brought up to date as the asset package
// was, then the way into the game.
#include <string>

#include "core/singleton.h"
#include "engine/scene/routine.h"

namespace game {

class LoadDll : public Singleton<LoadDll> {
  public:
    int mode = 1;
    int version = 2;
    std::string androidHostServer, webHostServer;
    std::string pkgName = "dllPackage";
    engine::Ref<engine::GameObject> checkText;
    engine::Ref<engine::GameObject> loadFillTrans;

    static void Describe(engine::TypeBuilder<LoadDll>& b);
    void Init();
    // Needs the download widget in every mode but editor simulation (set in the scene,
    // or by the download step).
    void GameStart();
    void OpenFailPop();

  private:
    engine::Routine InitIe();
};

}  // namespace game
