/*
 * Redeems gift codes: GetReward posts the code, and the reply reaches OnReply, which either shows
 * a refusal tip or filters the pack through PackRewards, grants it, opens the reward pop-up, saves
 * and reports. The grant comes before the save so that the saved state can hold it. A failed
 * request or an unreadable reply never gets to OnReply, because HttpOperate only logs those.
 * Update is a separate path that grants a ticket from the keyboard without asking the service.
 */
#include "online/gift_code_manager.h"

#include <string_view>

#include "core/save_local_manager.h"
#include "core/ta_manager.h"
#include "core/tip_pop.h"
#include "engine/base/log.h"
#include "engine/io/settings.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input.h"
#include "engine/ui/input_field.h"
#include "online/http_operate.h"

namespace game {
namespace {

constexpr float kTipSeconds = 0.5f;

struct Refusal {
    int32_t code;
    const char* tip;
};
constexpr Refusal kRefusals[] = {
    {10004, "发送过于频繁"},   {30000, "兑换码已领取"}, {40000, "兑换活动未开始"},
    {40001, "兑换活动已结束"}, {40002, "兑换码不存在"}, {40003, "兑换码已用光"},
};

// While a text field is being typed into, its keys are text, not shortcuts.
bool TypingIntoAField() {
    // No selection, or a selected object without an InputField, counts as not typing; a selected
    // field must also have the focus.
    engine::GameObject* selected = engine::EventSystem::currentSelected();
    auto* field = selected ? selected->GetComponent<engine::InputField>() : nullptr;
    return field && field->isFocused();
}

}  // namespace

const char* GiftCodeManager::RefusalTip(int32_t code) {
    // The service's codes are looked up one by one; a code outside the table gets the general
    // failure tip, so the result is never null.
    for (const Refusal& r : kRefusals)
        if (r.code == code) return r.tip;
    return "领取失败";
}

void GiftCodeManager::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::G)) return;
    // Only on a developer's build, or a player typing a code with a "g" in it would be
    // handed tickets.
    if (!engine::Settings::Bool("developer_panel") || TypingIntoAField()) return;
    RewardDic tickets;
    tickets.insert("免广告券", 1);
    MoneyManager::Instance()->GetRewardFromDic(tickets, "兑换码");
}

void GiftCodeManager::GetReward(const std::string& codeId) {
    // The code is captured by value because the reply comes after this call has returned, when the
    // caller's string may be gone.
    ReceiveCodeReward(codeId,
                      [this, codeId](int32_t code, const std::optional<CodeRewardInfo>& info) {
                          OnReply(codeId, code, info);
                      });
}

void GiftCodeManager::ReceiveCodeReward(const std::string& codeId, ReplyAction action) {
    HttpOperate::Fields fields;
    fields.insert("code", codeId);
    HttpOperate::Post<CodeRewardInfo>(this, receiveGiftApi, fields, std::move(action));
}

RewardDic GiftCodeManager::PackRewards(const std::optional<CodeRewardInfo>& info) {
    RewardDic rewards;
    // The pack sits behind three optional levels, and a gap at any of them gives an empty
    // dictionary, which OnReply still passes on.
    if (!info || !info->exchange || !info->exchange->pack) {
        engine::Log::Warning("兑换码的回复没有礼包");
        return rewards;
    }
    MoneyManager* money = MoneyManager::Instance();
    for (const GameRewards& entry : info->exchange->pack->items) {
        const std::string& key = entry.item.code;
        // Only accepted entries claim their key. A key listed with 2 and then 5 keeps 2, but one
        // listed with 0 and then 5 gets 5, since the 0 was dropped without being inserted.
        if (rewards.contains(key)) continue;
        if (!money->IsRewardKey(key)) {
            engine::Log::Warning("兑换码礼包里的奖励无法发放: " + key);
            continue;
        }
        if (entry.quantity < 1) {
            engine::Log::Warning("兑换码礼包里的数量无效: " + key + ":" +
                                 std::to_string(entry.quantity));
            continue;
        }
        engine::Log::Info(key + ":" + std::to_string(entry.quantity));
        rewards.insert(key, entry.quantity);
    }
    return rewards;
}

void GiftCodeManager::OnReply(const std::string& codeId, int32_t code,
                              const std::optional<CodeRewardInfo>& info) {
    engine::Log::Info("兑换码回复: " + std::to_string(code));
    // Zero is the only code that leads to a grant; with any other the pack is not looked at.
    if (code != 0) {
        TipPop::Instance()->GenerateTip(RefusalTip(code), kTipSeconds);
        return;
    }
    MoneyManager* money = MoneyManager::Instance();
    // The pop-up and the flying icons use what the grant returned, not the pack that was asked
    // for. The callback holds its own copy, so it doesn't depend on this function's locals.
    RewardDic granted = money->GetRewardFromDic(PackRewards(info), "兑换码");
    money->OpenCommonRewardPop(granted, [granted] {
        MoneyManager* m = MoneyManager::Instance();
        for (const auto& [key, count] : granted) m->FlyMoney(key, nullptr);
    });
    // Saved here rather than in the pop-up's callback, so the save doesn't wait for the player to
    // deal with the pop-up.
    SaveLocalManager::Instance()->SaveAsJSON();
    TAManager::Instance()->Redeem(codeId);
}

}  // namespace game
