#pragma once
// Hooks for reminder and update-notice messages; in this game they send nothing.
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/base/shared.h"

namespace game {

class PushManager : public Singleton<PushManager> {
  public:
    engine::Shared<std::vector<std::string>> firstSubStateList;  // saved, not otherwise read
    std::string wxNormalApi = "/message/wx/subscribe/send";
    std::string dyNormalApi = "/message/dy/subscribe/send";
    std::string versionApi = "/message/subscribe/hotUpdates/upload";

    void Init();
    // The permission request point of a subscription message; does nothing.
    void ApplyPermission(const std::string& type);
};

}  // namespace game
