#pragma once
// The one entry point for shares. The game has no sharing channel: a share succeeds
// at once while sharing is waived (noShare) and otherwise does nothing at all.
#include <functional>
#include <string>

#include "core/singleton.h"

namespace game {

class ShareManager : public Singleton<ShareManager> {
  public:
    bool noShare = false;  // sharing waived: every share succeeds at once
    int32_t failCount = 0;
    int32_t maxFailCount = 2;
    int32_t baseSecond = 3;
    float failRate = 0.2f;

    void Start() override;
    void ShareImage(std::function<void()> successAction, std::function<void()> failAction,
                    std::function<void()> finishAction, const std::string& pos);
    void ShareNormal(std::function<void()> successAction, const std::string& pos);
    void ShareInvite(std::function<void()> successAction);
    void SetNoShare() { noShare = true; }
    bool CheckHasNoShare() const { return noShare; }

  private:
    void SucceedIfWaived(const std::function<void()>& successAction) const;
};

}  // namespace game
