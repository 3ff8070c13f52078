/*
 * Runs the guide character's speech bubble. Init looks up the nodes through MainManager, fills the
 * chat table and starts the routine that records the arrow's rest position. The keyed ShowChat
 * finds a line, scales its height and hands over to the other ShowChat, which opens the bubble and
 * types the text. Typing that runs out and a press of quickBtn both end in FinishTyping, which
 * shows the arrow and hides that button. typing_ holds the one running typing tween, so it is
 * killed before another line starts or the bubble closes.
 */
#include "menu/npc_manager.h"

#include "core/audio_manager.h"
#include "core/startup_trace.h"
#include "core/tool_manager.h"
#include "engine/base/log.h"
#include "engine/motion/tween.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "menu/main_manager.h"
#include "progression/role_manager.h"

namespace game {

namespace {

// FinishTyping puts the arrow back at arrowInitPos, so this must record it before the first line
// is finished.
engine::Routine RecordArrowRest(NPCManager* npc) {
    co_await engine::WaitSeconds{0.1f};
    // Tested again after the wait, since the arrow may have gone in the meantime.
    if (npc->arrow) npc->arrowInitPos = npc->arrow->transform().localPosition();
}

}  // namespace

void NPCManager::Init() {
    StartupTrace::Note(this, __func__);
    MainManager* main = MainManager::Instance();
    npcTrans = main->FindOnCanvas("Guide/chat");
    arrow = main->FindOnCanvas("Guide/chat/content/arrow");
    // Gives null for a missing node as well as for a node without a Button, so users of skipBtn
    // and quickBtn must test them.
    auto button = [main](const char* path) {
        engine::GameObject* o = main->FindOnCanvas(path);
        return o ? o->GetComponent<engine::Button>() : nullptr;
    };
    skipBtn = button("Guide/chat/skipBtn");
    quickBtn = button("Guide/chat/quickBtn");
    FillChatTable();
    StartRoutine(RecordArrowRest(this));
}

// Height over width, relative to 2.16. A 1080 x 1920 screen gives 1.78 / 2.16 = 0.82, so an offset
// of 100 becomes about 82. A width of zero or less gives 1, which avoids the division.
float NPCManager::HeightFactor(int screenWidth, int screenHeight) {
    if (screenWidth <= 0) return 1;
    return static_cast<float>(screenHeight) / static_cast<float>(screenWidth) / 2.16f;
}

void NPCManager::ShowChat(const std::string& type, engine::Vec3 pos) {
    // An unknown key and an entry without lines end the same way: an error in the log, and the
    // bubble stays as it was.
    auto it = playerChatList.find(type);
    if (it == playerChatList.end() || it->second.empty()) {
        engine::Log::Error("NPCManager.ShowChat: 没有这条对话: " + type);
        return;
    }
    // pos is a copy, so the caller's vector keeps its height; x and z are passed on unscaled.
    pos.y *= HeightFactor(engine::Screen::width(), engine::Screen::height());
    ShowChat(it->second, pos);
}

void NPCManager::ShowChat(const std::vector<std::string>& contentArr, engine::Vec3 pos) {
    if (!npcTrans || contentArr.empty()) return;
    engine::GameObject* chat = npcTrans.get();
    chat->SetActive(true);
    engine::GameObject* bubble = chat->Find("content");
    if (!bubble) return;
    ToolManager::ScaleIn(bubble, 0.5f, true);
    bubble->transform().SetLocalPosition(pos);

    if (engine::GameObject* figures = bubble->Find("roleAnimaUI")) {
        RoleManager* roles = RoleManager::Instance();
        // The figure shown is the role in use or, when none is set, the first of roleNameList.
        // Figures are matched by node name and the others are hidden.
        std::string shown = roles->inUseRole;
        if (shown.empty() && !roles->roleNameList.empty()) shown = roles->roleNameList[0];
        for (engine::GameObject* figure : figures->children())
            figure->SetActive(figure->name == shown);
    }

    // The bobbing loops without end, so it has to be killed here and not just hidden with the
    // arrow.
    if (arrow) {
        arrow->SetActive(false);
        engine::Tween::Kill(arrow.get());
    }
    if (quickBtn) {
        quickBtn->gameObject()->SetActive(true);
        // Each line binds its own text. Without the removal, one press would also run the handlers
        // of earlier lines and write their text.
        quickBtn->onClick.RemoveAllListeners();
        // Copied for the handler, which runs after this call, when contentArr may no longer exist.
        std::string line = contentArr[0];
        quickBtn->onClick.AddListener([this, line] {
            AudioManager::Instance()->PlayAudio("按钮点击", false);
            // The tween is stopped before the full text is set, otherwise it would go on writing
            // partial text over it.
            typing_.Kill();
            if (engine::GameObject* o = npcTrans ? npcTrans->Find("content/content") : nullptr)
                if (auto* label = o->GetComponent<engine::Text>()) label->SetText(line);
            FinishTyping();
        });
    }

    // A new line abandons the typing of the old one.
    typing_.Kill();
    engine::GameObject* textObj = bubble->Find("content");
    auto* label = textObj ? textObj->GetComponent<engine::Text>() : nullptr;
    // With no label there is nothing to type, so the line counts as finished at once.
    if (!label) {
        FinishTyping();
        return;
    }
    // The whole line goes in first because the duration comes from the label's character count: 20
    // characters take 0.05 * 20 = 1 second.
    label->SetText(contentArr[0]);
    float seconds = TypingSeconds(label->characterCount());
    typing_ = engine::Tween::Type(label, contentArr[0], seconds)
                  .SetEase(engine::Ease::Linear)
                  .SetUpdate(true)
                  .OnComplete([this] { FinishTyping(); });
}

void NPCManager::FinishTyping() {
    if (arrow) {
        engine::GameObject* a = arrow.get();
        a->SetActive(true);
        engine::Tween::Kill(a);
        // A killed bob can leave the arrow part way down; starting from the recorded position
        // keeps it from drifting line by line.
        a->transform().SetLocalPosition(arrowInitPos);
        // Swings between the rest height and 7 units below it, for example from -40 to -47 and
        // back, until the tween is killed.
        engine::Tween::LocalMoveY(a, arrowInitPos.y - 7, 0.5f)
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetUpdate(true);
    }
    if (quickBtn) quickBtn->gameObject()->SetActive(false);
}

// Typing is killed first, so that its completion can't show the arrow and start the bobbing again
// after the bubble has closed. quickBtn lies below npcTrans and disappears with it.
void NPCManager::HideChat() {
    typing_.Kill();
    if (arrow) {
        arrow->SetActive(false);
        engine::Tween::Kill(arrow.get());
    }
    if (npcTrans) npcTrans->SetActive(false);
}

void NPCManager::FillChatTable() {
    static const std::pair<const char*, const char*> kLines[] = {
        {"迎战", "魔物大军即将到来，带上装备，准备迎战！"},
        {"放置武器", "拖动装备，放入背包内"},
        {"刷新商店", "刷新商店，获得更多装备"},
        {"合成装备", "相同的装备可以合成升级"},
        {"钱袋介绍", "钱袋会在每波敌人过后，额外产出银币"},
        {"准备好了", "准备好了，去迎战敌人吧！"},
        {"选择特性", "升级后可以获得能力强化，选择这个弓箭特性吧"},
        {"休整", "击败了一波敌人，我们来休整一下"},
        {"拼接背包", "将新的格子拼接上去，扩展更大的背包空间"},
        {"银币刷新商店", "使用银币刷新商店，获取更多的装备"},
        {"整理大师", "充分利用背包的空间，做一个整理大师吧~"},
        {"前往装备", "获得了装备碎片，去给装备升级吧"},
        {"装备升级介绍", "装备升级后，会增加基础能力，还会解锁新的特性"},
        {"解锁提示", "满足条件时，会解锁更多强力的装备"},
        {"再次战斗", "休整完毕，继续迎战敌人吧！"},
        {"上阵装备", "解锁了新装备，去将新装备上阵吧"},
        {"解锁全国大赛", "全国大赛解锁了，快和其他玩家一较高下吧"},
        {"进入全国大赛", "欢迎来到每周一期的全国大赛，每个地区会根据玩家的平均通关胜率进行排名"},
        {"全国大赛头像", "在这里可以设置头像和所属地区，记得挑战前先设置好地区哦"},
        {"全国大赛阵容", "接下来去看一下挑战阵容吧"},
        {"全国大赛玩法",
         "所有玩家的参赛英雄和装备每日刷新，均为相同等级，局内可获得所有特性，公平竞赛"},
        {"全国大赛通关",
         "挑战共有50波，通过后即为成功通关，可以获得大量钻石和稀有奖励。做好准备，开始挑战吧！"},
        {"神器试用1", "敌人越来越强，接下来送你一件高级装备试试吧"},
        {"神器试用2", "这是匕首的高级形态，能够穿透敌人造成多次伤害，并且能在场地中进行反弹"},
        {"神器试用3", "将风之刃放入背包，继续挑战吧"},
    };
    // Emptied first, so a repeated Init yields the same table. A key listed twice would keep its
    // later line.
    playerChatList.clear();
    for (const auto& [key, line] : kLines) playerChatList[key] = {line};
}

}  // namespace game
