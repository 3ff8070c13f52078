#pragma once
// Records of the rank service: the reply envelope and payloads, the two request
// bodies, the profile blob of a ranked player, and the items of the client's three
// download queues. Keys are the field names, in declaration order.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/json_record.h"
#include "engine/scene/game_object.h"

namespace game {

// The envelope of every reply: code 0 is success (6 has a meaning for the pass report).
template <class T>
struct Get_RankRequestRes {
    int32_t code = 0;
    std::string msg{};
    T res{};
    static void Fields(engine::RecordFields<Get_RankRequestRes>& f) {
        f("code", &Get_RankRequestRes::code)("msg", &Get_RankRequestRes::msg)(
            "res", &Get_RankRequestRes::res);
    }
};

// The profile blob a ranked player carries: his platform avatar address, avatar key
// and frame id ("默认" for the defaults) and user id.
struct PlayerExtraData {
    std::string avatarUrl{};
    std::string headId{};
    std::string frameId{};
    std::string openid{};
    static void Fields(engine::RecordFields<PlayerExtraData>& f) {
        f("avatarUrl", &PlayerExtraData::avatarUrl)("headId", &PlayerExtraData::headId)(
            "frameId", &PlayerExtraData::frameId)("openid", &PlayerExtraData::openid);
    }
};

// One player row of a ranking or of a region's sample.
struct Get_RankingPlayer {
    std::string player_name{};
    int32_t player_rank = 0;
    int32_t player_pass_count = 0;
    std::string player_extra{};  // PlayerExtraData as JSON text
    // Client only: the parsed blob (see ExtraData) and the downloaded avatar picture
    // (set once its download finished; an empty name when the slot showed none).
    std::optional<PlayerExtraData> playerExtra{};
    std::optional<std::string> avatarSprite{};

    // The blob, parsed on first use: as it is, and only when that fails with every
    // backslash removed (the service may deliver escaped quotes); a blob that reads
    // neither way gives empty fields.
    const PlayerExtraData& ExtraData();
    void SetExtraData(PlayerExtraData extra) { playerExtra = std::move(extra); }

    static void Fields(engine::RecordFields<Get_RankingPlayer>& f) {
        f("player_name", &Get_RankingPlayer::player_name)(
            "player_rank", &Get_RankingPlayer::player_rank)("player_pass_count",
                                                            &Get_RankingPlayer::player_pass_count)(
            "player_extra", &Get_RankingPlayer::player_extra);
    }
};

// One region of the weekly region ranking.
struct Get_RankPrvinceData {
    int32_t province_id = 0;
    std::string province_name{};
    float completion_rate = 0.f;  // percent
    int32_t completion_count = 0;
    // Client only: the region's player sample once fetched, and its row in the
    // national tab.
    std::optional<std::vector<Get_RankingPlayer>> playerInfos{};
    engine::Ref<engine::GameObject> cellRoot{};

    static void Fields(engine::RecordFields<Get_RankPrvinceData>& f) {
        f("province_id", &Get_RankPrvinceData::province_id)("province_name",
                                                            &Get_RankPrvinceData::province_name)(
            "completion_rate", &Get_RankPrvinceData::completion_rate)(
            "completion_count", &Get_RankPrvinceData::completion_count);
    }
};

// A region's player sample; a reply without the list is an empty sample.
struct Get_RankPrvinceDetailData {
    std::vector<Get_RankingPlayer> ranking{};
    static void Fields(engine::RecordFields<Get_RankPrvinceDetailData>& f) {
        f("ranking", &Get_RankPrvinceDetailData::ranking);
    }
};

struct Get_RankingSelfPlayer {
    int32_t player_rank = 0;
    int32_t player_pass_count = 0;
    static void Fields(engine::RecordFields<Get_RankingSelfPlayer>& f) {
        f("player_rank", &Get_RankingSelfPlayer::player_rank)(
            "player_pass_count", &Get_RankingSelfPlayer::player_pass_count);
    }
};

// A page of the player ranking and the requester's own standing (absent without one).
struct Get_SelfRankingData {
    std::vector<Get_RankingPlayer> ranking_player{};
    std::optional<Get_RankingSelfPlayer> player{};
    static void Fields(engine::RecordFields<Get_SelfRankingData>& f) {
        f("ranking_player", &Get_SelfRankingData::ranking_player)("player",
                                                                  &Get_SelfRankingData::player);
    }
};

// Whether a weekly reward is due now, and the region place that decides it.
struct Get_ReceiveRankData {
    bool reward_bool = false;
    int32_t rank = -1;  // negative: none
    static void Fields(engine::RecordFields<Get_ReceiveRankData>& f) {
        f("reward_bool", &Get_ReceiveRankData::reward_bool)("rank", &Get_ReceiveRankData::rank);
    }
};

// The pass report after a national run.
struct TO_RankPassUploadData {
    std::string player_name{};
    std::string player_extra{};  // PlayerExtraData as JSON text
    bool is_completed = false;
    int32_t province_id = 0;
    int64_t starting_timestamp = 0;    // ms since 1970 UTC
    int64_t completion_timestamp = 0;  // ms since 1970 UTC
    static void Fields(engine::RecordFields<TO_RankPassUploadData>& f) {
        f("player_name", &TO_RankPassUploadData::player_name)("player_extra",
                                                              &TO_RankPassUploadData::player_extra)(
            "is_completed", &TO_RankPassUploadData::is_completed)(
            "province_id", &TO_RankPassUploadData::province_id)(
            "starting_timestamp", &TO_RankPassUploadData::starting_timestamp)(
            "completion_timestamp", &TO_RankPassUploadData::completion_timestamp);
    }
};

struct TO_UserChangeProvince {
    int32_t province_id = 0;
    static void Fields(engine::RecordFields<TO_UserChangeProvince>& f) {
        f("province_id", &TO_UserChangeProvince::province_id);
    }
};

// The download queues' items.
struct SelfDownLoadTask {
    std::string url{};
    int32_t startIndex = 0;
    int32_t endIndex = 0;
    std::function<void(const Get_SelfRankingData&)> complete;
};
struct ProvinceDownLoadTask {
    std::string url{};
    int32_t provinceId = 0;
    std::function<void(const Get_RankPrvinceDetailData&)> complete;
};
// The picture's sprite name, or none when the download failed.
struct AvatarDownLoadTask {
    std::string url{};
    std::function<void(std::optional<std::string>)> complete;
};

// Declared by the service's protocol and never sent or filled by this client.
struct TO_ProvinceDetailData {
    int32_t province_id = 0;
    int32_t ranking = 0;
};
struct TO_PlayerRankData {
    int32_t start_ranking = 0;
    int32_t end_ranking = 0;
};
struct RankPlayerInfo {
    std::string avatarUrl{}, headId{}, frameId{}, userName{};
    int32_t passCount = 0;
    std::string avatarSprite{};
};
struct OpenDataMessage {
    std::string type{}, shareTicket{};
    int32_t score = 0;
};

}  // namespace game
