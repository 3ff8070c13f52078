/*
 * Hands eleven component types to the engine's registry in a single call; it builds no manager
 * itself and keeps no state.
 */
#include "online/register_online.h"

#include "engine/scene/fields.h"
#include "online/gift_code_manager.h"
#include "online/head_skip.h"
#include "online/image_circle.h"
#include "online/invite_manager.h"
#include "online/nation_match_manager.h"
#include "online/net_manager.h"
#include "online/notice_manager.h"
#include "online/push_manager.h"
#include "online/rank_manager.h"
#include "online/share_manager.h"
#include "online/weihu_manager.h"

namespace game {

void RegisterOnline() {
    using engine::Components;
    // A manager added to a scene file needs its include above and a line here, and this must have
    // run before that scene is loaded.
    Components::Register<NetManager>();
    Components::Register<WeihuManager>();
    Components::Register<NoticeManager>();
    Components::Register<PushManager>();
    Components::Register<RankManager>();
    Components::Register<InviteManager>();
    Components::Register<ShareManager>();
    Components::Register<GiftCodeManager>();
    Components::Register<NationMatchManager>();
    Components::Register<ImageCircle>();
    Components::Register<HeadSkip>();
}

}  // namespace game
