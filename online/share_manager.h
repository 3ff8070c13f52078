#pragma once
// The one entry point for shares. The game has no sharing channel: a share succeeds
// at once while sharing is waived (noShare) and otherwise goes to the platform's
// stand-in, which never answers, so no action runs. The result heuristic and the
// share titles are kept for a channel that would use them.
#include <functional>
#include <string>

#include "core/singleton.h"

namespace game {

struct ShareParam {
    std::string title;
    std::string picture;  // file name
};

class ShareManager : public Singleton<ShareManager> {
  public:
    bool noShare = false;   // sharing waived: every share succeeds at once
    int32_t failCount = 0;  // failures in a row judged by FinishShare
    int32_t maxFailCount = 2;
    int32_t baseSecond = 3;  // seconds away that count as a real share
    float failRate = 0.2f;

    // Cleared when the manager is made, not on its first frame, so a waiver set while
    // the main scene starts up stays.
    void Awake() override { noShare = false; }
    void ShareImage(std::function<void()> successAction, std::function<void()> failAction,
                    std::function<void()> finishAction, const std::string& pos);
    void ShareNormal(std::function<void()> successAction, const std::string& pos);
    void ShareInvite(std::function<void()> successAction);
    void SetNoShare() { noShare = true; }
    bool CheckHasNoShare() const { return noShare; }

    // A title and its picture, one of eleven drawn at random.
    ShareParam GetShareParam() const;
    // Judges a share the player came back from: the daily challenge's always works;
    // otherwise a draw under failRate fails it, and so does an absence shorter than
    // baseSecond, but never more than maxFailCount times in a row.
    void FinishShare(std::function<void()> successAction, const std::string& pos);

  private:
    void Share(const std::function<void()>& successAction, const std::string& pos) const;
};

}  // namespace game
