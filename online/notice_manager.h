#pragma once
// The local notice board "NoticePop", written into the scene.
#include <functional>

#include "core/singleton.h"

namespace game {

class NoticeManager : public Singleton<NoticeManager> {
  public:
    engine::Ref<engine::GameObject> noticePop;  // "Canvas/NoticePop"
    std::function<void()> closeAction;          // runs when the board closes

    void Start() override;
    bool CheckInNotice() const { return noticePop && noticePop->activeSelf(); }
    void SetCloseAction(std::function<void()> action) { closeAction = std::move(action); }
};

}  // namespace game
