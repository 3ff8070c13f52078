/*
 * Connects the battle driver to the scene and answers short questions about the battle's state.
 * Init runs before any battle and fills the references to the fixed screen nodes, which the
 * driver's other methods then test for null before use. Nodes of the battle view itself are not
 * set here, so CheckInReady and CheckBagKongIsFull also cope with a view that does not exist yet.
 */
#include "battle/battle_manager.h"

#include <charconv>
#include <limits>

#include "bag/bag_cube.h"
#include "battle/battle_pause_manager.h"
#include "core/saved_value.h"
#include "core/startup_trace.h"
#include "economy/dungeon_manager.h"
#include "engine/base/log.h"
#include "engine/scene/fields.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "menu/main_manager.h"

namespace game {

// The strings are the names under which the fields are registered, separate from the member names;
// renaming a member does not require changing its string.
void BattleManager::Describe(engine::TypeBuilder<BattleManager>& b) {
    b.Field("battleTrans", &BattleManager::battleTrans)
        .Field("bagArr", &BattleManager::bagArr)
        .Field("battleEquipCell", &BattleManager::battleEquipCell)
        .Field("qiandaiPsArr", &BattleManager::qiandaiPsArr)
        .Field("equipBulletArr", &BattleManager::equipBulletArr)
        .Field("circleTrans", &BattleManager::circleTrans);
}

// Goes from the outside in: canvas, BattleUI, then the top bar. A missing level ends the setup
// there and leaves the deeper references unset.
void BattleManager::Init() {
    StartupTrace::Note(this, __func__);
    ClampSaved(doubleSettleCount, 0, std::numeric_limits<int32_t>::max(), "doubleSettleCount");
    MainManager* main = MainManager::Instance();
    battleUI = main->FindOnCanvas("BattleUI");
    continuePop = main->FindOnCanvas("Pop/continuePop");
    engine::GameObject* ui = battleUI.get();
    if (!ui) {
        engine::Log::Error("BattleManager: 场景缺少 Canvas/BattleUI");
        return;
    }
    using B = BattleManager;
    FindNodes(ui, {{&B::settlePop, "Pop/SettlePop"},
                   {&B::equipInfoPop, "Pop/equipPop"},
                   {&B::extraSilverPop, "Pop/extraSilverPop"},
                   {&B::doubleSpeedPop, "Pop/doubleSpeedPop"},
                   {&B::doubleEquipPop, "Pop/doubleEquipPop"},
                   {&B::cheatTrans, "battleCheat"},
                   {&B::areaBound, "bound"},
                   {&B::top, "top"}});
    // Sized before it is filled, so a number with no effect in the scene stays null instead of
    // shifting the others.
    battlePsArr.assign(kBattlePsCount, nullptr);
    if (engine::GameObject* ps = ui->Find("templates/equipPieces/battlePs"))
        for (engine::GameObject* effect : ps->children()) {
            const std::string& name = effect->name;
            int index = 0;
            auto [end, err] = std::from_chars(name.data(), name.data() + name.size(), index);
            // The whole name must be a number within the array: "56" fills slot 56, while "56a"
            // stops short of the name's end, "-1" is negative and "62" is one past the last slot.
            if (err == std::errc{} && end == name.data() + name.size() && index >= 0 &&
                index < kBattlePsCount)
                battlePsArr[static_cast<size_t>(index)] = effect;
        }
    // Comes before the top bar is looked up, so the developer panel is wired even when that bar is
    // missing.
    InitBattleCheat();
    engine::GameObject* bar = top.get();
    if (!bar) return;
    FindNodes(bar, {{&B::top_goldBg, "goldBg"},
                    {&B::top_ticketBg, "ticketBg"},
                    {&B::top_return, "return"},
                    {&B::top_goldBattleTop, "goldBattleTop"},
                    {&B::doubleSpeedTrans, "return/speedBtn"},
                    {&B::dcBuffTrans, "return/dcBuff"},
                    {&B::dmgTrans, "return/dmgState"}});
    engine::GameObject* wave = bar->Find("wave");
    waveText = wave ? wave->GetComponent<engine::Text>() : nullptr;
    if (auto* button = top_return ? top_return->GetComponent<engine::Button>() : nullptr) {
        // Old listeners are dropped first, so running Init again does not make one click call
        // OnReturnBtn twice.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([] { BattlePauseManager::Instance()->OnReturnBtn(); });
    }
}

// Each field is overwritten with whatever Find returns, so a path that is not found clears an
// older reference. The root must not be null.
void BattleManager::FindNodes(engine::GameObject* root, std::initializer_list<NodeAt> nodes) {
    for (const NodeAt& node : nodes) this->*node.field = root->Find(node.path);
}

// The panel must be active along with all its parents, so a panel inside a hidden battle view does
// not count as preparation.
bool BattleManager::CheckInReady() const {
    engine::GameObject* panel = curBattleTrans ? curBattleTrans->Find("ReadyGo") : nullptr;
    return panel && panel->activeInHierarchy();
}

bool BattleManager::CheckBagKongIsFull() const {
    // Counted over the bag cells only: in bag edit the placed pieces hang under the grid too.
    size_t cells = 0;
    if (engine::GameObject* grid = bagGrid.get())
        for (engine::GameObject* child : grid->children())
            if (child->GetComponent<BagCube>()) ++cells;
    // The daily challenge takes slots away: with 5 of them barred, 30 cells already fill the bag.
    // The signed types keep the subtraction from wrapping round if the list were longer than 35.
    if (inDcBattle)
        return static_cast<int64_t>(cells) >=
               35 - static_cast<int64_t>(DungeonManager::Instance()->GetMaxBagLimit().size());
    return cells > 34;
}

void BattleManager::InitData(BattleTuningTable table) {
    // Assigns the base part alone, so loading the tables leaves the flags, counters and node
    // references of the driver as they are.
    static_cast<BattleTuningTable&>(*this) = std::move(table);
}

}  // namespace game
