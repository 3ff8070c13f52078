/*
 * Adds the economy and game-mode manager types, plus the ZhaoChaImage component, to the engine's
 * component registry in a single call; a scene that names one of these types can create it once
 * RegisterEconomy has run, so the call belongs before such scenes load.
 */
#include "economy/register_economy.h"

#include "economy/dungeon_manager.h"
#include "economy/money_manager.h"
#include "economy/newcomer_manager.h"
#include "economy/offline_manager.h"
#include "economy/shop_manager.h"
#include "economy/tili_manager.h"
#include "economy/top_grid_manager.h"
#include "economy/zhangjie_manager.h"
#include "economy/zhaocha_manager.h"
#include "engine/scene/fields.h"

namespace game {

void RegisterEconomy() {
    using engine::Components;
    Components::Register<MoneyManager>();
    Components::Register<TiliManager>();
    Components::Register<TopGridManager>();
    Components::Register<ShopManager>();
    Components::Register<ZhangjieManager>();
    Components::Register<DungeonManager>();
    Components::Register<OfflineManager>();
    Components::Register<NewcomerManager>();
    Components::Register<ZhaoChaManager>();
    Components::Register<ZhaoChaImage>();
}

}  // namespace game
