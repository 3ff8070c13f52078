#include "online/rank_manager.h"

#include "core/startup_trace.h"
#include "engine/base/log.h"
#include "engine/motion/skeleton_animation.h"
#include "menu/main_manager.h"

namespace game {

RankManager::RankManager() {
    static const char* kNames[] = {"北京", "上海",   "天津", "重庆", "河北", "河南", "云南",
                                   "辽宁", "黑龙江", "湖南", "安徽", "山东", "新疆", "江苏",
                                   "浙江", "江西",   "湖北", "广西", "甘肃", "山西", "内蒙古",
                                   "陕西", "吉林",   "福建", "贵州", "广东", "青海", "西藏",
                                   "四川", "宁夏",   "海南", "台湾", "香港", "澳门"};
    int32_t id = 1;
    for (const char* name : kNames) provinceMap[id++] = name;
    provinceMap[0] = "其他";
}

void RankManager::Init() {
    StartupTrace::Note(this, __func__);
    // The ranking views and the request queues come with the rank client.
    ResetSkip();
}

void RankManager::UpdateView() {
    engine::Log::Warning("RankManager.UpdateView: not built yet");
}

void RankManager::ResetSkip() {
    engine::GameObject* skip = MainManager::Instance()->FindOnCanvas("skip");
    if (auto* animation = skip ? skip->GetComponent<engine::SkeletonAnimation>() : nullptr)
        animation->state().SetAnimation(0, "3", true);
}

void RankManager::UserChangeProvince(int32_t provinceid, std::function<void()> callback) {
    engine::Log::Warning("RankManager.UserChangeProvince(" + std::to_string(provinceid) +
                         "): not built yet");
    waitingProvinceChanges.push_back(std::move(callback));
}

void RankManager::ReplaceSelf() {
    engine::Log::Warning("RankManager.ReplaceSelf: not built yet");
}

}  // namespace game
