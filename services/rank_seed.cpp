/*
 * Makes up the players of a week from a random stream whose seed depends on the week alone. Every
 * draw advances that stream, so adding, dropping or reordering one changes the players that
 * follow. The head and frame lists are drawn from by index, so their order matters as well.
 */
#include "services/rank_seed.h"

#include "engine/base/random.h"
#include "services/rank_service.h"
#include "services/service_types.h"

namespace services {
namespace {

const char* const kFirst[] = {"行脚", "云游", "逍遥", "孤影", "青衫", "白鹤", "墨染", "听雨",
                              "踏雪", "追风", "醉月", "寒江", "山野", "长歌", "流萤", "星河"};
const char* const kSecond[] = {"客",   "侠",   "书生", "剑客", "旅人", "少年",
                               "老翁", "居士", "道长", "掌柜", "猎户", "渔夫"};

}  // namespace

const std::vector<std::string>& SeedHeadIds() {
    // The shipped merge avatars (level 0) and a few second-form ones.
    static const std::vector<std::string> ids = {
        "匕首_0",   "长剑_0",   "弓箭_0",   "忍者镖_0", "魔法帽_0", "手套_0",
        "寒冰杖_0", "投掷斧_0", "毒药瓶_0", "回旋镖_0", "圆盾_0",   "十字弩_0",
        "火球术_0", "裂地锤_0", "落雷杖_0", "腰带_0",   "足球_0",   "戒指_0",
        "酒葫芦_0", "板砖_0",   "匕首_1",   "长剑_2"};
    return ids;
}

const std::vector<std::string>& SeedFrameIds() {
    static const std::vector<std::string> ids = {"王者头像框", "精英头像框", "勇士头像框"};
    return ids;
}

std::vector<SeedPlayer> SeedPlayers(int64_t week, int count, int64_t zoneOffsetSeconds,
                                    const std::string& avatarBase) {
    engine::RandomStream random(static_cast<uint64_t>(week) * 2654435761u + 17);
    const auto& heads = SeedHeadIds();
    const auto& frames = SeedFrameIds();
    // Local midnight as UTC milliseconds: day 4 at +8 h is 345,600,000 - 28,800,000 = 316,800,000.
    int64_t weekStartMs = week * 86'400'000 - zoneOffsetSeconds * 1000;
    std::vector<SeedPlayer> out;
    // A negative count must become 0 here, since the cast would turn it into a huge size.
    out.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        SeedPlayer p;
        p.user = "seed-" + std::to_string(week) + "-" + std::to_string(i);
        // The bounds are the lengths of the two tables; Range has to exclude its upper bound.
        p.name = std::string(kFirst[random.Range(0, 16)]) + kSecond[random.Range(0, 12)];
        // Every region has players; the first 35 go one to each.
        p.region = i < kRankRegionCount ? i : random.Range(0, kRankRegionCount);
        // A player may have 0 passes and still gets a time below; the rank service then stores its
        // no-pass mark instead.
        p.passes = random.Range(0, 8);
        p.lastPassMs = weekStartMs + random.Range(0, 7 * 86'400) * int64_t{1000};
        bool ownHead = random.Range(0, 4) != 0;
        std::string head =
            ownHead ? heads[random.Range(0, static_cast<int>(heads.size()))] : "默认";
        std::string frame = random.Range(0, 5) == 0
                                ? frames[random.Range(0, static_cast<int>(frames.size()))]
                                : "默认";
        // The pictures repeat every eight players: player 10 gets "/avatar/2/132".
        std::string avatar = avatarBase.empty()
                                 ? std::string()
                                 : avatarBase + "/avatar/" + std::to_string(i % 8) + "/132";
        p.extra =
            Json{{"avatarUrl", avatar}, {"headId", head}, {"frameId", frame}, {"openid", p.user}}
                .dump();
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace services
