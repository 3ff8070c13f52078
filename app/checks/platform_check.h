#pragma once
// A small scene for trying the platform layer by hand or by script until the
// loading scene exists: it starts the adapter, logs in (stored login, else the
// login button), sends the start-up analytics, and asks for rewarded ads at a
// placement with tickets and at one without.
#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/routine.h"
#include "engine/scene/type_info.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace app {

class PlatformCheck : public engine::Component {
  public:
    engine::Ref<engine::Text> status;
    engine::Ref<engine::Text> rewards;
    engine::Ref<engine::GameObject> loginBtn;
    engine::Ref<engine::GameObject> adBtn;
    engine::Ref<engine::GameObject> adNoTicketBtn;
    int32_t rewardCount = 0;

    static void Describe(engine::TypeBuilder<PlatformCheck>& b);
    void Start() override;

  private:
    void LoggedIn();
    engine::Routine MainSceneStartIe();
    void ShowRewards();
};

}  // namespace app
