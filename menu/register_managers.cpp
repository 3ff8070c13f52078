/*
 * Registers the manager components in one pass, from the menu and the collection to the economy,
 * the online services and the battle. It only makes the types known to engine::Components and
 * calls no Init; MainManager drives the start-up separately. A manager that a scene file names has
 * to be registered before that scene is loaded.
 */
#include "menu/register_managers.h"

#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "economy/offline_manager.h"
#include "economy/top_grid_manager.h"

#include "economy/dungeon_manager.h"
#include "economy/money_manager.h"
#include "economy/newcomer_manager.h"
#include "economy/shop_manager.h"
#include "economy/tili_manager.h"
#include "economy/zhangjie_manager.h"
#include "economy/zhaocha_manager.h"
#include "engine/core/fields.h"
#include "menu/center_manager.h"
#include "menu/cheat_manager.h"
#include "menu/guide_manager.h"
#include "menu/head_manager.h"
#include "menu/main_manager.h"
#include "menu/npc_manager.h"
#include "menu/setting_manager.h"
#include "online/invite_manager.h"
#include "online/nation_match_manager.h"
#include "online/net_manager.h"
#include "online/notice_manager.h"
#include "online/push_manager.h"
#include "online/rank_manager.h"
#include "online/share_manager.h"
#include "online/weihu_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {

void RegisterNeighbourManagers() {
    using engine::Components;
    // The menu group holds the same seven types as RegisterMenu, so a manager added to one list
    // must be considered for the other as well.
    Components::Register<MainManager>();
    Components::Register<CenterManager>();
    Components::Register<CheatManager>();
    Components::Register<GuideManager>();
    Components::Register<NPCManager>();
    Components::Register<SettingManager>();
    Components::Register<HeadManager>();
    // From here on come the types that RegisterMenu leaves out.
    Components::Register<EquipManager>();
    Components::Register<RoleManager>();
    Components::Register<MoneyManager>();
    Components::Register<TiliManager>();
    Components::Register<ShopManager>();
    Components::Register<ZhangjieManager>();
    Components::Register<DungeonManager>();
    Components::Register<NewcomerManager>();
    Components::Register<ZhaoChaManager>();
    Components::Register<NetManager>();
    Components::Register<WeihuManager>();
    Components::Register<NoticeManager>();
    Components::Register<PushManager>();
    Components::Register<RankManager>();
    Components::Register<InviteManager>();
    Components::Register<ShareManager>();
    Components::Register<NationMatchManager>();
    Components::Register<TopGridManager>();
    Components::Register<OfflineManager>();
    // The battle managers belong to this list too, although the header speaks only of menu,
    // collection, economy and online services.
    Components::Register<BattleManager>();
    Components::Register<EnemyManager>();
}

}  // namespace game
