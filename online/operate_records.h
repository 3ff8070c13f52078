#pragma once
// Replies of the operations service: the envelope every request gets, and the gift
// code's payload. JSON keys are the field names, in the order listed. Fields the game
// only carries keep their default when the service sends a value they cannot hold, so
// one odd number never costs the player a whole redeemed pack.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/json_record.h"

namespace game {

template <class T>
struct ResponseBody {
    int32_t code = 0;  // 0 is success; the others are the service's error codes
    std::string message;
    std::optional<T> data;  // none when absent or null
    static void Fields(engine::RecordFields<ResponseBody>& f) {
        f("code", &ResponseBody::code)("message", &ResponseBody::message)("data",
                                                                          &ResponseBody::data);
    }
};

struct Reward_Item {
    std::string code;  // the reward key
    std::string description;
    std::string extra;
    std::string icon;
    std::string name;
    bool plural = false;
    static void Fields(engine::RecordFields<Reward_Item>& f) {
        constexpr engine::FieldRule carried{.badKeepsDefault = true};
        f("code", &Reward_Item::code)("description", &Reward_Item::description, carried)(
            "extra", &Reward_Item::extra, carried)("icon", &Reward_Item::icon, carried)(
            "name", &Reward_Item::name, carried)("plural", &Reward_Item::plural, carried);
    }
};

struct GameRewards {
    std::string extra;
    int32_t id = 0;
    Reward_Item item;
    // A count beyond an int keeps 0, which the grant then skips with a warning.
    int32_t quantity = 0;
    static void Fields(engine::RecordFields<GameRewards>& f) {
        constexpr engine::FieldRule carried{.badKeepsDefault = true};
        f("extra", &GameRewards::extra, carried)("id", &GameRewards::id, carried)(
            "item", &GameRewards::item)("quantity", &GameRewards::quantity, carried);
    }
};

struct Pack {
    int32_t choiceAmount = 0;
    std::string description;
    std::vector<GameRewards> items;
    std::string name;
    static void Fields(engine::RecordFields<Pack>& f) {
        constexpr engine::FieldRule carried{.badKeepsDefault = true};
        f("choiceAmount", &Pack::choiceAmount, carried)("description", &Pack::description, carried)(
            "items", &Pack::items)("name", &Pack::name, carried);
    }
};

struct Exchange {
    std::string buttonLabel;
    std::string content;
    int32_t endTime = 0;
    std::optional<Pack> pack;
    int32_t startTime = 0;
    std::string title;
    static void Fields(engine::RecordFields<Exchange>& f) {
        constexpr engine::FieldRule carried{.badKeepsDefault = true};
        f("buttonLabel", &Exchange::buttonLabel, carried)("content", &Exchange::content, carried)(
            "endTime", &Exchange::endTime, carried)("pack", &Exchange::pack)(
            "startTime", &Exchange::startTime, carried)("title", &Exchange::title, carried);
    }
};

struct CodeRewardInfo {
    std::string code;
    std::optional<Exchange> exchange;
    bool hasReceivedPack = false;
    int32_t maxExchange = 0;
    int32_t used = 0;
    std::string resultData;
    static void Fields(engine::RecordFields<CodeRewardInfo>& f) {
        constexpr engine::FieldRule carried{.badKeepsDefault = true};
        f("code", &CodeRewardInfo::code, carried)("exchange", &CodeRewardInfo::exchange)(
            "hasReceivedPack", &CodeRewardInfo::hasReceivedPack, carried)(
            "maxExchange", &CodeRewardInfo::maxExchange, carried)(
            "used", &CodeRewardInfo::used, carried)("resultData", &CodeRewardInfo::resultData,
                                                    carried);
    }
};

}  // namespace game
