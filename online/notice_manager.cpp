#include "online/notice_manager.h"

namespace game {

void NoticeManager::Start() {
    noticePop = engine::Find("Canvas/NoticePop");
    // Showing it on every launch but the first needs the device preferences.
}

}  // namespace game
