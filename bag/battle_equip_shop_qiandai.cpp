// The money bags' payout at the start of a preparation phase.
#include "bag/battle_equip_shop.h"

#include "bag/equip.h"
#include "battle/battle_manager.h"
#include "core/counter.h"
#include "core/tool_manager.h"
#include "economy/money_manager.h"
#include "engine/base/random.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {

// Plays one payout on a bag piece and runs then 0.8 seconds later: 0.6 until the silver flies and
// the count text shows, and 0.2 more until the effect is destroyed and the image returns. It
// credits no money itself; that is left to the caller.
void BattleEquipShop::PlayQiandai(engine::GameObject* piece, int32_t level, int32_t payout,
                                  std::function<void()> then) {
    const auto& arr = BattleManager::Instance()->qiandaiPsArr;
    engine::Ref<engine::GameObject> ps;
    // Levels count from 1, so level 3 uses element 2. A level outside the array or an unset
    // element leaves ps null, and the rest of the payout still plays.
    if (level >= 1 && static_cast<size_t>(level) <= arr.size() &&
        arr[static_cast<size_t>(level - 1)]) {
        ps = engine::Instantiate(arr[static_cast<size_t>(level - 1)].get(), piece);
        ps->SetActive(true);
        ps->transform().SetLocalPosition({0, -60, 0});
    }
    engine::Ref<engine::GameObject> image(piece->Find("image"));
    if (image) image->SetActive(false);
    // The delayed steps hold Refs and test them first, because the piece may be destroyed during
    // the wait.
    engine::Ref<engine::GameObject> at(piece);
    ToolManager::Instance()->Delay(0.6f, [at, ps, image, payout, then] {
        if (!at) return;
        MoneyManager* money = MoneyManager::Instance();
        money->FlyMoney("银币", at.get());
        money->ShowCountText(at.get(), payout, 0, "+");
        ToolManager::Instance()->Delay(0.2f, [ps, image, then] {
            if (ps) engine::Destroy(ps.get());
            if (image) image->SetActive(true);
            if (then) then();
        });
    });
}

void BattleEquipShop::QiandaiAnima() {
    float extraRate = 0, extraAdd = 0;
    // Elements 2 and 3 are read, so a shorter list leaves both values at 0, and a rate of 0 rules
    // out the second payout below.
    if (auto params = RoleManager::Instance()->Sp_Qiandai(); params && params->size() >= 4) {
        extraRate = (*params)[2];
        extraAdd = (*params)[3];
    }
    EquipManager* equips = EquipManager::Instance();
    if (engine::GameObject* bag = BattleManager::Instance()->equipBag.get())
        for (engine::GameObject* child : bag->children()) {
            auto* equip = child->GetComponent<Equip>();
            if (!equip || equip->equipIndex != kMoneyBagIndex) continue;
            const int32_t level = equip->equipLevel;
            const auto payout = ClampedCount<int32_t>(equips->GetGoldRevive(kMoneyBagIndex, level));
            engine::Ref<engine::GameObject> piece(child);
            PlayQiandai(child, level, payout, [this, piece, level, payout, extraRate, extraAdd] {
                if (!piece || !(engine::Random::Range(0.f, 1.f) < extraRate)) return;
                RoleManager::Instance()->GenerateLuckyPs(piece.get(), 0, 1);
                // With extraAdd 0.5, a payout of 30 gives a bonus of 15.
                const auto bonus = ClampedCount<int32_t>(double{extraAdd} * payout);
                // The roll falls at 0.8 seconds, the second payout starts at 1.4 and its bonus is
                // credited at 2.2.
                ToolManager::Instance()->Delay(0.6f, [this, piece, level, bonus] {
                    if (!piece) return;
                    PlayQiandai(piece.get(), level, bonus, [this, bonus] {
                        GetGold(static_cast<float>(bonus));
                        BattleManager::Instance()->UpdateRollBtn();
                    });
                });
            });
        }
    // The bags' silver is credited once, as the whole total.
    ToolManager::Instance()->Delay(0.8f, [this] {
        // The 0.8 seconds match the length of PlayQiandai, so the silver arrives as the first
        // payouts end.
        GetGold(GetWaveRewardQiandai());
        BattleManager::Instance()->UpdateRollBtn();
    });
}

}  // namespace game
