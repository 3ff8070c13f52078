// The monsters' animation names and attack timings by monster index. The names are
// those of the skeletons the monsters were drawn with, exceptions included: the walk
// of 20 and 24 is spelt "shulaimuqianjin", and 1, 9, 7 and 15 attack with their idle.
#include <array>

#include "battle/enemy_manager.h"

namespace game {

namespace {

// One skeleton's names and timings, filled by position. The four names share a type, so two
// swapped in an initialiser still compile.
struct AnimaRow {
    const char* chuxian;
    const char* idle;
    const char* move;
    const char* attack;
    float attackTime;
    // Not bounded by attackTime: kShulaimu pairs 0.2 with 0.43, and kGebulin, kBianfu and
    // kHuoshanxie also have the larger delay, so a reader of both cannot take attackTime minus
    // attackTimeDelay as positive.
    float attackTimeDelay;
};

constexpr AnimaRow kXiaoyezhu{"xiaoyezhuchuxian", "xiaoyezhuidle", "xiaoyezhuqianjin",
                              "xiaoyezhugongji",  0.73f,           0.4f};
constexpr AnimaRow kCaoshilaimu{
    "caoshilaimuchuxian", "caoshilaimuidle", "caoshilaimuqianjin", "caoshilaimuidle", 0.4f, 0.2f};
constexpr AnimaRow kPutongshilaimu{"putongshilaimuchuxian",
                                   "putongshilaimuidle",
                                   "putongshilaimuqianjin",
                                   "putongshilaimugongji",
                                   1.1f,
                                   0.7f};
constexpr AnimaRow kDayezhu{"dayezhuchuxian", "dayezhuidle", "dayezhuqianjin",
                            "dayezhugongji",  0.97f,         0.6f};
constexpr AnimaRow kShilaimu{"shilaimuchuxian", "shilaimuidle", "shilaimuqianjin",
                             "shilaimugongji",  0.6f,           0.35f};
constexpr AnimaRow kKulou{"kulouchuxian", "kulouidle", "kulouqianjin", "kulougongji", 0.767f, 0.4f};
constexpr AnimaRow kDashiguai{"dashiguaichuxian", "dashiguaiidle", "dashiguaiqianjin",
                              "dashiguaigongji",  0.933f,          0.6f};
constexpr AnimaRow kXianrenzhang{"xianrenzhangchuxian",
                                 "xianrenzhangidle",
                                 "xianrenzhangqianjin",
                                 "xianrenzhangidle",
                                 0.4f,
                                 0.2f};
// The first name carries the dashiguai prefix, unlike the other three, so a row's names cannot be
// built from one prefix.
constexpr AnimaRow kXiaoshiguai{
    "dashiguaifenlie", "xiaoshiguaiidle", "xiaoshiguaiqianjin", "xiaoshiguaigongji", 0.867f, 0.5f};
// A row apart from kShilaimu because the move name and the timings differ (0.2 and 0.43 against
// 0.6 and 0.35); the other three names are the same.
constexpr AnimaRow kShulaimu{"shilaimuchuxian", "shilaimuidle", "shulaimuqianjin",
                             "shilaimugongji",  0.2f,           0.43f};
constexpr AnimaRow kGebulin{"gebulinchuxian", "gebulinidle", "gebulinqianjin",
                            "gebulingongji",  0.36f,         0.7f};
constexpr AnimaRow kBianfu{"bianfuchuxian", "bianfuidle", "bianfuqianjin",
                           "bianfugongji",  0.2f,         0.43f};
constexpr AnimaRow kHuoshanxie{
    "huoshanxiechuxian", "huoshanxieidle", "huoshanxieqianjin", "huoshanxiegongji", 0.4f, 0.6f};
// From here to kFuzi the move name ends in zoulu, not qianjin.
constexpr AnimaRow kToushi{"toushichuxian", "toushiidle", "toushizoulu",
                           "toushigongji",  1.0f,         0.6f};
constexpr AnimaRow kBangzi{"bangzichuxian", "bangziidle", "bangzizoulu",
                           "bangzigongji",  1.0f,         0.6f};
constexpr AnimaRow kShuyao{"shuyaochuxian", "shuyaoidle", "shuyaozoulu",
                           "shuyaogongji",  1.8f,         1.0f};
constexpr AnimaRow kFuzi{"fuzichuxian", "fuziidle", "fuzizoulu", "fuzigongji", 1.0f, 0.6f};
constexpr AnimaRow kXiaojinzhu{
    "xiaojinzhuchuxian", "xiaojinzhuidle", "xiaojinzhuqianjin", "xiaojinzhugongji", 1.1f, 0.6f};
constexpr AnimaRow kDajinzhu{"dajinzhuchuxian", "dajinzhuidle", "dajinzhuqianjin",
                             "dajinzhugongji",  0.967f,         0.5f};
// Names without a prefix; only the last index, 38, uses this row.
constexpr AnimaRow kGeneric{"chuxian", "idle", "zoulu", "pugong", 1.667f, 0.4f};

// The position is the monster index. Indices 8 to 15 repeat 0 to 7, 24 to 27 repeat 20 to 23 and
// 32 to 35 repeat 28 to 31, so an edit to a shared row reaches every index that points at it. Too
// many entries for kAnimaKinds fail to compile, but too few leave null pointers at the end, which
// the constructor would dereference.
constexpr std::array<const AnimaRow*, EnemyManager::kAnimaKinds> kRows{
    &kXiaoyezhu,      &kCaoshilaimu, &kPutongshilaimu, &kDayezhu,        &kShilaimu,
    &kKulou,          &kDashiguai,   &kXianrenzhang,   &kXiaoyezhu,      &kCaoshilaimu,
    &kPutongshilaimu, &kDayezhu,     &kShilaimu,       &kKulou,          &kDashiguai,
    &kXianrenzhang,   &kXiaoshiguai, &kXiaoshiguai,    &kPutongshilaimu, &kPutongshilaimu,
    &kShulaimu,       &kGebulin,     &kBianfu,         &kHuoshanxie,     &kShulaimu,
    &kGebulin,        &kBianfu,      &kHuoshanxie,     &kToushi,         &kBangzi,
    &kShuyao,         &kFuzi,        &kToushi,         &kBangzi,         &kShuyao,
    &kFuzi,           &kXiaojinzhu,  &kDajinzhu,       &kGeneric};

}  // namespace

// Splits the rows into six parallel lists, so index 16 finds the names of kXiaoshiguai and its
// 0.867 and 0.5 at the same place in each. A pass that skipped one append would shift that list
// for the monsters after it.
EnemyManager::EnemyManager() {
    for (const AnimaRow* row : kRows) {
        chuxianAnima.emplace_back(row->chuxian);
        idleAnima.emplace_back(row->idle);
        moveAnima.emplace_back(row->move);
        attackAnima.emplace_back(row->attack);
        attackTime.push_back(row->attackTime);
        attackTimeDelay.push_back(row->attackTimeDelay);
    }
}

}  // namespace game
