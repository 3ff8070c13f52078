// The snowman boss's seal ("装备随机封禁"): it picks a piece size by the bag cells
// the placed pieces of each size cover, shows what it will do beside the speed
// button, and 4.6 s after its birth throws a snowball at the fight cell of every
// piece of that size; each snowball seals its cell with the trait's chance.
#include "battle/enemy_seal.h"

#include "bag/battle_equip_cell.h"
#include "bag/equip.h"
#include "bag/specific_describe.h"
#include "battle/battle_effects.h"
#include "battle/battle_manager.h"
#include "battle/enemy.h"
#include "battle/enemy_manager.h"
#include "core/audio_manager.h"
#include "core/counter.h"
#include "core/number_format.h"
#include "economy/shop_manager.h"
#include "engine/base/random.h"
#include "engine/motion/tween.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"

namespace game {

namespace {

// Of the monsters' effects.
constexpr int32_t kSnowballPs = 10, kSealPs = 11, kSplashPs = 13, kSealInfoPs = 14;
constexpr int32_t kMoneyBag = 6;  // has no fight cell and is never aimed at
constexpr size_t kSizes = 4;
constexpr const char* kSealColor = "#F036C4";
// The widget sits this far below and left of the speed button (world units).
const engine::Vec3 kInfoOffset{-0.3f, -0.6f, 0};
constexpr float kFlightSeconds = 1.8f;

std::vector<Equip*> PlacedPieces() {
    std::vector<Equip*> pieces;
    if (engine::GameObject* bag = BattleManager::Instance()->equipBag.get())
        for (engine::GameObject* child : bag->children())
            if (auto* piece = child->GetComponent<Equip>(); piece && piece->equipIndex != kMoneyBag)
                pieces.push_back(piece);
    return pieces;
}

size_t SizeOf(const Equip* piece) {
    return piece->childCubeArr.size();
}

// S from 1 to 4; 1 when no piece weighs anything.
int32_t ChooseSize() {
    return ShopManager::Instance()->GetWeightIndex(SealSizeWeights()) + 1;
}

std::string Coloured(const std::string& text) {
    return std::string("<color=") + kSealColor + ">" + text + "</color>";
}

// The pop's text: the trait's numbers in the description and the size in force.
std::string SealText(int32_t p, int32_t q, float chance, int32_t size) {
    const std::string& des = EnemyManager::Instance()->xuerenSkillDes;
    return FillDescribeValues(des, {Coloured(std::to_string(p)), Coloured(std::to_string(q)),
                                    Coloured(numfmt::FloatText(chance * 100) + "%")}) +
           "(当前生效:" + Coloured(std::to_string(size) + "格") + ")";
}

void ShowSealInfo(int32_t p, int32_t q, float chance, int32_t size) {
    BattleManager* battle = BattleManager::Instance();
    engine::GameObject* button = battle->doubleSpeedTrans.get();
    const engine::Vec3 at =
        (button ? button->transform().position() : engine::Vec3{}) + kInfoOffset;
    engine::GameObject* info =
        SpawnEffect(EffectTemplate(EnemyManager::Instance()->psArr, kSealInfoPs),
                    battle->bulletParent.get(), at, -1);
    if (!info) return;
    const auto& icons = EnemyManager::Instance()->xuerenSkillIcon;
    if (engine::GameObject* target = info->Find("target"))
        if (auto* image = target->GetComponent<engine::Image>();
            image && static_cast<size_t>(size) <= icons.size())
            image->sprite = icons[static_cast<size_t>(size - 1)];
    engine::Ref<engine::GameObject> pop(info->Find("infoPop"));
    if (engine::GameObject* content = info->Find("infoPop/content"))
        if (auto* label = content->GetComponent<engine::Text>())
            label->SetText(SealText(p, q, chance, size));
    engine::GameObject* btn = info->Find("btn");
    if (auto* click = btn ? btn->GetComponent<engine::Button>() : nullptr) {
        click->onClick.RemoveAllListeners();
        click->onClick.AddListener([pop] {
            AudioManager::Instance()->PlayAudio("按钮点击", false);
            engine::GameObject* shown = pop.get();
            if (!shown) return;
            if (shown->activeSelf()) {
                shown->SetActive(false);
                return;
            }
            shown->SetActive(true);
            shown->transform().SetLocalScale({0, 0, 0});
            engine::Tween::Scale(shown, 1, 0.35f).SetEase(engine::Ease::OutBack);
        });
    }
}

// A snowball's arrival at a cell that may have gone meanwhile.
void Land(engine::GameObject* snowball, const engine::Ref<engine::GameObject>& cell, float chance) {
    BattleManager* battle = BattleManager::Instance();
    const auto& effects = EnemyManager::Instance()->psArr;
    SpawnEffect(EffectTemplate(effects, kSplashPs), battle->battleUI.get(),
                snowball->transform().position(), 2);
    if (engine::GameObject* target = cell.get(); target && engine::Random::Value() < chance) {
        // Stopped for the rest of the wave.
        if (auto* fight = target->GetComponent<BattleEquipCell>()) fight->Stop();
        SpawnChildEffect(EffectTemplate(effects, kSealPs), target, -1);
    }
    engine::Destroy(snowball);
}

}  // namespace

std::vector<float> SealSizeWeights() {
    std::vector<float> weights(kSizes, 0.f);
    for (const Equip* piece : PlacedPieces()) {
        const size_t size = SizeOf(piece);
        if (size >= 1 && size <= kSizes) weights[size - 1] += static_cast<float>(size);
    }
    return weights;
}

void Enemy::XuerenSkillAttack() {
    std::optional<std::vector<float>> param = GetSpParam("装备随机封禁");
    if (!param) return;
    const int32_t p = ClampedCount<int32_t>(SpParamAt(*param, 0));
    const int32_t q = ClampedCount<int32_t>(SpParamAt(*param, 1));
    const float chance = SpParamAt(*param, 2);
    const int32_t size = ChooseSize();
    ShowSealInfo(p, q, chance, size);
    StartRoutine(XuerenSkillIE(size, chance), "seal");
}

engine::Routine Enemy::XuerenSkillIE(int32_t size, float chance) {
    co_await engine::WaitSeconds{4};
    Play(attackAnima, false);
    co_await engine::WaitSeconds{0.6f};
    BattleManager* battle = BattleManager::Instance();
    engine::GameObject* snowballTmpl = EffectTemplate(EnemyManager::Instance()->psArr, kSnowballPs);
    for (Equip* piece : PlacedPieces()) {
        if (SizeOf(piece) != static_cast<size_t>(size) || !piece->battleCell) continue;
        engine::Ref<engine::GameObject> cell = piece->battleCell;
        engine::GameObject* snowball =
            SpawnEffect(snowballTmpl, battle->battleUI.get(), transform().position(), -1);
        if (!snowball) continue;
        engine::Ref<engine::GameObject> flying(snowball);
        engine::Tween::Move(snowball, cell->transform().position(), kFlightSeconds)
            .SetEase(engine::Ease::Linear)
            .OnComplete([flying, cell, chance] {
                if (engine::GameObject* ball = flying.get()) Land(ball, cell, chance);
            });
    }
    co_await engine::WaitSeconds{0.167f};
    Play(moveAnima, true);
}

}  // namespace game
