/*
 * Registers the core component types and hooks analytics to the platform login. Types must be
 * registered before a scene file that uses them is loaded. The audio, tip, link and tool
 * components are also registered by RegisterCoreServices.
 */
#include "core/register_core.h"

#include "core/ad_manager.h"
#include "core/audio_cell.h"
#include "core/audio_manager.h"
#include "core/load_manager.h"
#include "core/logo_manager.h"
#include "core/ta_manager.h"
#include "core/time_manager.h"
#include "core/tip_pop.h"
#include "core/tmp_link.h"
#include "core/tool_manager.h"
#include "engine/io/settings.h"
#include "engine/scene/fields.h"
#include "platform/sdk_manager.h"

namespace game {

void RegisterCore() {
    using engine::Components;
    Components::Register<ToolManager>();
    Components::Register<TipPop>();
    Components::Register<TMPLink>();
    Components::Register<AudioManager>();
    Components::Register<AudioCell>();
    Components::Register<AdManager>();
    Components::Register<TAManager>();
    Components::Register<LoadManager>();
    Components::Register<TimeManager>();
    Components::Register<LogoManager>();
    // After each store login, the first analytics service starts for the player.
    SDKManager::SetLoginListener([](const std::string& uid) {
        // The instance is looked up at login, not at registration, so TAManager need not exist
        // when RegisterCore runs but must by the first login.
        TAManager::Instance()->InitSDK(uid, engine::Settings::String("analytics_access_token"));
    });
}

}  // namespace game
