/*
 * Connects the settings pop-up to the saved values and to the services behind it. Init finds the
 * pop-ups first, because InitCheat and InitSetting work on the references it stores. Two buttons,
 * one in the menu and one in the battle's pause pop-up, lead to the same OpenSetting. The code and
 * feedback pop-ups are reset and bound anew at each opening. The sliders write straight into the
 * volume fields, and CheckKeKe follows the sound slider by reading audioSliderValue frame by
 * frame.
 */
#include "menu/setting_manager.h"

#include "core/audio_manager.h"
#include "core/startup_trace.h"
#include "core/ta_manager.h"
#include "core/tip_pop.h"
#include "core/ui_nodes.h"
#include "engine/base/time.h"
#include "engine/ui/input_field.h"
#include "engine/ui/widgets.h"
#include "menu/center_manager.h"
#include "menu/main_manager.h"
#include "online/gift_code_manager.h"
#include "online/push_manager.h"

namespace game {

namespace {

using ui::Bind;
using ui::Under;

// Null when either the node or the component is missing, so callers skip that control and still
// wire the rest.
template <class T>
T* Widget(const engine::Ref<engine::GameObject>& root, const std::string& path) {
    engine::GameObject* o = Under(root, path);
    return o ? o->GetComponent<T>() : nullptr;
}

void Click() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
}

// name is the toggle's node below "content/", label the text that goes into the report.
struct FeedbackToggle {
    const char* name;
    const char* label;
};
constexpr FeedbackToggle kToggles[] = {{"FalseAdver", "虚假宣传"},
                                       {"LossData", "数据丢失"},
                                       {"GameStuck", "游戏卡死"},
                                       {"CantAd", "无法看广告"}};

}  // namespace

void SettingManager::Init() {
    StartupTrace::Note(this, __func__);
    MainManager* main = MainManager::Instance();
    canvas = main->Canvas();
    cheatPop = main->FindOnCanvas("Pop/configPop");
    settingPop = main->FindOnCanvas("Pop/settingPop");
    engine::GameObject* setting = settingPop.get();
    // Both lie inside the settings pop-up and stay null when that is missing.
    codePop = setting ? setting->Find("content/codePop") : nullptr;
    feedbackPop = setting ? setting->Find("content/feedbackPop") : nullptr;
    equipLimit = true;
    InitCheat();
    InitSetting();
}

void SettingManager::OpenSetting(bool fromBattle) {
    Click();
    engine::GameObject* pop = settingPop.get();
    if (!pop) return;
    CenterManager::Instance()->OpenPop(pop, nullptr, fromBattle);
    MainManager* main = MainManager::Instance();
    // One pop-up serves both places, so it moves to the layer of the screen that opened it.
    // Without that layer it stays under its present parent.
    if (engine::GameObject* layer = main->FindOnCanvas(fromBattle ? "BattleUI/Pop" : "Pop"))
        pop->SetParent(layer, false);
    PushManager::Instance()->ApplyPermission("打开设置");
}

void SettingManager::InitSetting() {
    MainManager* main = MainManager::Instance();
    Bind(main->FindOnCanvas("MainTab/ZhangjieTab/topRightGrid/settingBtn"),
         [this] { OpenSetting(false); });
    Bind(main->FindOnCanvas("BattleUI/Pop/PausePop/content/settingBtn"),
         [this] { OpenSetting(true); });

    // The saved values first, so that setting them triggers nothing.
    if (auto* music = Widget<engine::Slider>(settingPop, "content/音乐/fillBg")) {
        music->SetValueWithoutNotify(musicSliderValue);
        // Keeps a second InitSetting from stacking a further handler on the slider.
        music->onValueChanged.RemoveAllListeners();
        music->onValueChanged.AddListener([this](float value) {
            // Stored before UpdateBgm, which is not handed the value.
            musicSliderValue = value;
            AudioManager::Instance()->UpdateBgm();
        });
    }
    if (auto* sound = Widget<engine::Slider>(settingPop, "content/音效/fillBg")) {
        sound->SetValueWithoutNotify(audioSliderValue);
        sound->onValueChanged.RemoveAllListeners();
        sound->onValueChanged.AddListener([this](float value) {
            audioSliderValue = value;
            // Dragging to silence starts the gesture watch; inCheckKeke keeps a second watch from
            // running beside it. The field is already 0 here, so the watch starts from that end.
            if (value == 0 && !inCheckKeke) StartRoutine(CheckKeKe(), "CheckKeKe");
        });
    }
    Bind(Under(settingPop, "content/codeBtn"), [this] {
        Click();
        CenterManager::Instance()->OpenPop(codePop.get(), nullptr, true);
        InitCodePop();
    });
    Bind(Under(settingPop, "content/feedbackBtn"), [this] {
        Click();
        CenterManager::Instance()->OpenPop(feedbackPop.get(), nullptr, true);
        InFeedbackPop();
    });
}

void SettingManager::InitCodePop() {
    auto* input = Widget<engine::InputField>(codePop, "content/input");
    if (input) {
        input->characterLimit = kCodeLimit;
        input->SetText("");
    }
    // The handler outlives this call, so it holds a reference and tests it at the press. A missing
    // field reads as an empty code and gets the tip.
    engine::Ref<engine::InputField> field(input);
    Bind(Under(codePop, "content/btn"), [field] {
        Click();
        std::string code = field ? field->text() : std::string();
        if (code.empty()) {
            TipPop::Instance()->GenerateTip("请输入兑换码", 0.5f);
            return;
        }
        GiftCodeManager::Instance()->GetReward(code);
    });
}

void SettingManager::InFeedbackPop() {
    auto* input = Widget<engine::InputField>(feedbackPop, "content/input");
    if (input) {
        input->characterLimit = kFeedbackLimit;
        input->SetText("");
    }
    // The toggles keep their state while the pop-up is closed, so the last form's choices are
    // cleared here.
    for (const auto& t : kToggles)
        if (auto* toggle = Widget<engine::Toggle>(feedbackPop, std::string("content/") + t.name))
            toggle->SetIsOn(false);
    engine::Ref<engine::InputField> field(input);
    Bind(Under(feedbackPop, "content/btn"), [this, field] {
        Click();
        std::string problemType;
        // Labels are joined by "_" in table order, whatever the order of ticking: LossData and
        // CantAd give "数据丢失_无法看广告".
        for (const auto& t : kToggles) {
            auto* toggle = Widget<engine::Toggle>(feedbackPop, std::string("content/") + t.name);
            if (!toggle || !toggle->isOn()) continue;
            if (!problemType.empty()) problemType += "_";
            problemType += t.label;
        }
        std::string text = field ? field->text() : std::string();
        // One ticked toggle or some text is enough; only a wholly empty form is refused, and it
        // leaves the pop-up open and the count unchanged.
        if (problemType.empty() && text.empty()) {
            TipPop::Instance()->GenerateTip("请选择一个问题选项或填写描述", 0.5f);
            return;
        }
        // Past the day's allowance a form is thanked but not sent.
        if (feedbackCount < kFeedbackSentDaily) TAManager::Instance()->FeedBack(problemType, text);
        if (feedbackPop) feedbackPop->SetActive(false);
        TipPop::Instance()->GenerateTip("感谢您的反馈,我们会尽快修复问题", 0.5f);
        // Raised after the test above, so counts 0 to 19 send the first 20 forms. Later forms
        // raise it too.
        ++feedbackCount;
    });
}

// Eleven flips of the sound slider between 0 and 1, each within a second of game time
// of the last.
engine::Routine SettingManager::CheckKeKe() {
    inCheckKeke = true;
    int count = 0;
    float timer = 1;
    // The end of the slider last reached; a flip is measured against it, not against the previous
    // frame.
    float remembered = audioSliderValue;
    while (true) {
        co_await engine::NextFrame{};
        if (timer <= 0) break;
        timer -= engine::Time::deltaTime();
        float value = audioSliderValue;
        // Only the exact ends count. Values between them leave remembered alone, so a slow drag 0,
        // 0.4, 1 is still one flip.
        bool flip = (value == 1 && remembered == 0) || (value == 0 && remembered == 1);
        if (!flip) continue;
        remembered = value;
        timer = 1;
        // Starting from 0, the odd flips land on 1, so the eleventh comes with the slider at full
        // volume.
        if (++count == 11) {
            TipPop::Instance()->GenerateTip("kekeke", 1);
            break;
        }
    }
    // Both the timeout and the eleventh flip come through here, which lets the next drag to 0
    // start a new watch.
    inCheckKeke = false;
}

}  // namespace game
