/*
 * Routes share requests and judges their results. The public share methods all end in Share, which
 * either runs the success action on the spot or passes the position to the local channel.
 * FinishShare is a separate step that decides success from chance and time away, keeping its
 * streak in failCount.
 */
#include "online/share_manager.h"

#include "core/ta_manager.h"
#include "core/time_manager.h"
#include "core/tip_pop.h"
#include "core/tool_manager.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "platform/local_share_channel.h"

namespace game {
namespace {

constexpr float kTipDelay = 0.5f;
constexpr float kTipSeconds = 1.f;

// GetShareParam takes the row count from this table, so rows can be added without changing a
// number in the code.
const ShareParam kShareParams[] = {
    {"行脚宗匠就是我", "wxShareImage5.jpg"},
    {"点啊！点啊！快点啊！", "wxShareImage6.jpg"},
    {"发现野生的箱子！", "wxShareImage7.jpg"},
    {"解锁冰霜骑士", "wxShareImage8.jpg"},
    {"来一局？", "wxShareImage9.jpg"},
    {"我把握不住QAQ", "wxShareImage10.jpg"},
    {"我还是首选冰霜骑士", "wxShareImage11.jpg"},
    {"羡慕吧你！", "wxShareImage12.jpg"},
    {"向你发起挑战", "wxShareImage13.jpg"},
    {"勇敢无畏，对抗黑暗", "wxShareImage14.jpg"},
    {"最好玩的背包游戏", "wxShareImage15.jpg"},
};

// The pointer is captured, not the text, so it must still be valid when the delay ends; both
// callers pass string literals.
void TipLater(const char* text) {
    ToolManager::Instance()->DelayReal(
        kTipDelay, [text] { TipPop::Instance()->GenerateTip(text, kTipSeconds); });
}

}  // namespace

void ShareManager::Share(const std::function<void()>& successAction, const std::string& pos) const {
    if (noShare) {
        if (successAction) successAction();
        return;
    }
    LocalShareChannel::Share(pos);
}

void ShareManager::ShareImage(std::function<void()> successAction,
                              std::function<void()> /*failAction*/,
                              std::function<void()> /*finishAction*/, const std::string& pos) {
    // The failure and finish actions never run: there is no channel to report them.
    Share(successAction, pos);
}

void ShareManager::ShareNormal(std::function<void()> successAction, const std::string& pos) {
    Share(successAction, pos);
}

void ShareManager::ShareInvite(std::function<void()> successAction) {
    Share(successAction, "邀请");
}

ShareParam ShareManager::GetShareParam() const {
    constexpr int kRows = static_cast<int>(std::size(kShareParams));
    return kShareParams[engine::Random::Cosmetic().Range(0, kRows)];
}

// With the default limits, two failures raise failCount to 2, so the third share skips both tests
// and succeeds, which sets the count back to 0.
void ShareManager::FinishShare(std::function<void()> successAction, const std::string& pos) {
    bool success = true;
    std::string reason;
    if (pos == "每日挑战结算") {
        reason = "每日挑战100%成功";
    } else if (failCount < maxFailCount) {
        // The draw comes before the time test, so with failRate 0.2 about one share in five fails
        // however long the player was away.
        if (engine::Random::Value() < failRate) {
            success = false;
            reason = "概率保底失败";
        } else if (TimeManager::Instance()->GetOfflineSeconds() < baseSecond) {
            success = false;
            reason = "分享时长不足";
        } else {
            reason = "分享时长足够";
        }
    } else {
        reason = "第3次保底成功";
    }
    if (success) {
        TipLater("分享成功");
        if (successAction) successAction();
        // A daily challenge success clears the streak as well.
        failCount = 0;
    } else {
        engine::Log::Info("分享失败");
        TipLater("分享失败，请尝试分享到别的群");
        failCount += 1;
    }
    TAManager::Instance()->Share("微信", pos, success, reason);
}

}  // namespace game
