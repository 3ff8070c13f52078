#pragma once
// The launcher's last steps: the metadata supplement, the code module, the loading
// scene; and the one failure sink, which says so once and stops the launcher for good.
#include <string>

#include "core/singleton.h"
#include "engine/scene/routine.h"

namespace game {

class GameStartManager : public Singleton<GameStartManager> {
  public:
    std::string resPkgName = "DefaultPackage";
    std::string dllPkgName = "dllPackage";
    bool hotUpdateAss = false;  // the code module is in
    bool inFail = false;

    void EnterGame();
    void LoadFail();

  private:
    engine::Routine EnterGameIe();
    engine::Routine GameStart();
};

}  // namespace game
