#pragma once
// Gift codes: a code typed in the settings is sent to the operations service, which
// answers with the pack the code holds; the pack is granted, shown and saved at once,
// and refusals are short tips. Also hosts the request routine.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/singleton.h"
#include "economy/money_manager.h"
#include "online/operate_records.h"

namespace game {

class GiftCodeManager : public Singleton<GiftCodeManager> {
  public:
    using ReplyAction = std::function<void(int32_t code, const std::optional<CodeRewardInfo>&)>;

    std::string receiveGiftApi = "api/exchanges/receive";

    void Init() {}
    // The developer shortcut: key G grants one ad ticket.
    void Update() override;

    // Redeems a code and tells the player the outcome itself.
    void GetReward(const std::string& codeId);
    // Sends the code with this manager as the request's host.
    void ReceiveCodeReward(const std::string& codeId, ReplyAction action);

    // The pack's rewards in order, the first entry of a key winning; entries whose key
    // grants nothing or whose quantity is below 1 are left out with a warning.
    static RewardDic PackRewards(const std::optional<CodeRewardInfo>& info);
    // The tip of a refusal code.
    static const char* RefusalTip(int32_t code);

  private:
    void OnReply(const std::string& codeId, int32_t code,
                 const std::optional<CodeRewardInfo>& info);
};

}  // namespace game
