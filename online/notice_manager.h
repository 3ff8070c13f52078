#pragma once
// The local notice board "NoticePop" of the loading scene: its items are written into
// the scene, each a title bar that folds its text open or shut. It opens on every
// launch but the very first on a device.
#include <functional>

#include "core/singleton.h"

namespace game {

class NoticeManager : public Singleton<NoticeManager> {
  public:
    engine::Ref<engine::GameObject> noticePop;  // "Canvas/NoticePop"
    std::function<void()> closeAction;          // runs when the board closes

    void Start() override;
    // Every item folded and bound to its toggle, then the first two unfolded.
    void InitGonggaoInfo();
    // Shows the board, growing in, and binds its two close buttons.
    void OpenNoticePop();
    bool CheckInNotice() const { return noticePop && noticePop->activeSelf(); }
    void SetCloseAction(std::function<void()> action) { closeAction = std::move(action); }

  private:
    void CloseNoticePop();
};

}  // namespace game
