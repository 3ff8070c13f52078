/*
 * Carries the player's record between the server, one copy in memory (curSave) and the managers
 * that own the live values. At login PullSave fetches the archive, GetSaveFromRemoteJson checks
 * and decodes it, and SetSave stores it; InitSaveData then copies it into the managers through the
 * Bindings table and starts the periodic save. Saving runs the other way: WriteSaveData refreshes
 * curSave from the managers, and PostRemoteSave packs, signs and posts it. The copy in must come
 * before any copy out. Pushes share push_, which holds just the newest body, and AwaitPush works
 * on that same state under a time limit.
 */
#include "core/save_local_manager.h"

#include <chrono>
#include <functional>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "core/ad_manager.h"
#include "core/load_manager.h"
#include "core/startup_trace.h"
#include "core/ta_manager.h"
#include "core/time_manager.h"
#include "economy/dungeon_manager.h"
#include "economy/money_manager.h"
#include "economy/newcomer_manager.h"
#include "economy/shop_manager.h"
#include "economy/tili_manager.h"
#include "economy/zhangjie_manager.h"
#include "economy/zhaocha_manager.h"
#include "engine/base/log.h"
#include "engine/io/settings.h"
#include "engine/io/url_encoding.h"
#include "engine/scene/engine.h"
#include "engine/scene/fields.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "menu/guide_manager.h"
#include "menu/head_manager.h"
#include "menu/setting_manager.h"
#include "online/invite_manager.h"
#include "online/nation_match_manager.h"
#include "online/net_manager.h"
#include "online/push_manager.h"
#include "online/weihu_manager.h"
#include "platform/sdk_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {
namespace {

// One record field and the manager field it is copied to and from. Lists and maps
// are Shared, so both copies hand over the object itself.
struct SaveBinding {
    // Record to manager, run by InitSettingData.
    std::function<void(const Save&)> copyIn;
    // Manager to record, run by CopyOut.
    std::function<void(Save&)> copyOut;
};

// Both member pointers must have the same field type F, so a pair whose types differ does not
// compile. The names may differ, as with tiliReviveTime and curReviveTime.
template <class F, class M>
SaveBinding Bind(F Save::*key, F M::*field) {
    // The lambdas keep just the member pointers and ask for Instance() at each copy, so the table
    // can be built before the managers are ready, but each manager must be there when a copy runs.
    return {[key, field](const Save& s) { M::Instance()->*field = s.*key; },
            [key, field](Save& s) { s.*key = M::Instance()->*field; }};
}

// Every record field with an owner, in the record's order (the snapshot goes through
// the battle driver's own calls).
const std::vector<SaveBinding>& Bindings() {
    // Built on the first call and reused after that. A record field without an entry is left alone
    // by both copies: openId, cheatingPlayer, normalDrawAdTime and gaojiDrawAdTime keep whatever
    // curSave holds. A new Save field that a manager owns needs an entry here, or its changes
    // never reach the archive.
    static const std::vector<SaveBinding> bindings = {
        Bind(&Save::goldCount, &MoneyManager::goldCount),
        Bind(&Save::gemCount, &MoneyManager::gemCount),
        Bind(&Save::tiliCount, &MoneyManager::tiliCount),
        Bind(&Save::adTicketCount, &MoneyManager::adTicketCount),
        Bind(&Save::roleMeatCount, &MoneyManager::roleMeatCount),
        Bind(&Save::offlineTimeStr, &TimeManager::offlineTimeStr),
        Bind(&Save::dayOfYear, &TimeManager::dayOfYear),
        Bind(&Save::yearOfYear, &TimeManager::yearOfYear),
        Bind(&Save::totalActiveDay, &TimeManager::totalActiveDay),
        Bind(&Save::registrationTime, &TimeManager::registrationTime),
        Bind(&Save::gemRemainCount, &TiliManager::gemRemainCount),
        Bind(&Save::adRemainCount, &TiliManager::adRemainCount),
        Bind(&Save::tiliReviveTime, &TiliManager::curReviveTime),
        Bind(&Save::curZhangjieLevel, &ZhangjieManager::curZhangjieLevel),
        Bind(&Save::curZhangjieWave, &ZhangjieManager::curZhangjieWave),
        Bind(&Save::zhangjieRewardClaimedList, &ZhangjieManager::zhangjieRewardClaimedList),
        Bind(&Save::curRaidCount, &ZhangjieManager::curRaidCount),
        Bind(&Save::remainFreeGemCount, &ShopManager::remainFreeGemCount),
        Bind(&Save::curFreeGemAdTime, &ShopManager::curFreeGemAdTime),
        Bind(&Save::hasClaimFreeGem, &ShopManager::hasClaimFreeGem),
        Bind(&Save::dailySaleList, &ShopManager::dailySaleList),
        Bind(&Save::dailySaleBuyState, &ShopManager::dailySaleBuyState),
        Bind(&Save::drawLevel, &ShopManager::drawLevel),
        Bind(&Save::drawExp, &ShopManager::drawExp),
        Bind(&Save::drawExtraExp, &ShopManager::drawExtraExp),
        Bind(&Save::remainFreeGoldCount, &ShopManager::remainFreeGoldCount),
        Bind(&Save::curFreeGoldAdTime, &ShopManager::curFreeGoldAdTime),
        Bind(&Save::normalDrawFreeTime, &ShopManager::normalDrawFreeTime),
        Bind(&Save::hasClaimFreeGold, &ShopManager::hasClaimFreeGold),
        Bind(&Save::gaojiAdCurCount, &ShopManager::gaojiAdCurCount),
        Bind(&Save::hasClaimNormalAdBox, &ShopManager::hasClaimNormalAdBox),
        Bind(&Save::hasClaimGaojiAdBox, &ShopManager::hasClaimGaojiAdBox),
        Bind(&Save::curDailyRefreshCount, &ShopManager::curDailyRefreshCount),
        Bind(&Save::equipUnlockList, &EquipManager::equipUnlockList),
        Bind(&Save::equipLevelDic, &EquipManager::equipLevelDic),
        Bind(&Save::equipFragCountDic, &EquipManager::equipFragCountDic),
        Bind(&Save::inSpaceEquipList, &EquipManager::inSpaceEquipList),
        Bind(&Save::doubleSettleCount, &BattleManager::doubleSettleCount),
        Bind(&Save::acuDoubleSpeedAdCount, &BattleManager::acuDoubleSpeedAdCount),
        Bind(&Save::extraBagAdCount, &BattleManager::extraBagAdCount),
        Bind(&Save::inBattle, &BattleManager::inBattle),
        Bind(&Save::inDcBattle, &BattleManager::inDcBattle),
        Bind(&Save::inGoldBattle, &BattleManager::inGoldBattle),
        Bind(&Save::inNationBattle, &BattleManager::inNationBattle),
        Bind(&Save::battleZhangjieLevel, &BattleManager::battleZhangjieLevel),
        // A save between a won wave's end and the next preparation writes the won wave,
        // which the resume replays.
        {[](const Save& s) { EnemyManager::Instance()->waveCount = s.battleWaveCount; },
         [](Save& s) { s.battleWaveCount = BattleManager::Instance()->GetBattleWaveCount(); }},
        Bind(&Save::freeRollCount, &BattleManager::freeRollCount),
        Bind(&Save::isUseAdRoll, &BattleManager::isUseAdRoll),
        Bind(&Save::couldDoubleSpeed, &BattleManager::couldDoubleSpeed),
        Bind(&Save::doubleEquipStateDic, &BattleManager::doubleEquipStateDic),
        Bind(&Save::battle_dmgStateDic, &BattleManager::battle_dmgStateDic),
        Bind(&Save::guideStep, &GuideManager::guideStep),
        Bind(&Save::useEquipGuideFinish, &GuideManager::useEquipGuideFinish),
        Bind(&Save::tryDoulbeGuideFinish, &GuideManager::tryDoulbeGuideFinish),
        Bind(&Save::accuAds, &AdManager::accuAds),
        Bind(&Save::loginCount, &TAManager::loginCount),
        Bind(&Save::accuBattleShopRefreshCount, &BattleManager::accuBattleShopRefreshCount),
        Bind(&Save::accuBattleSpRefreshCount, &BattleManager::accuBattleSpRefreshCount),
        Bind(&Save::accuBattleSilverAdCount, &BattleManager::accuBattleSilverAdCount),
        Bind(&Save::curBattleSilverAdCount, &BattleManager::curBattleSilverAdCount),
        Bind(&Save::audioSliderValue, &SettingManager::audioSliderValue),
        Bind(&Save::musicSliderValue, &SettingManager::musicSliderValue),
        Bind(&Save::feedbackCount, &SettingManager::feedbackCount),
        Bind(&Save::curDailyChallengeCount, &DungeonManager::curDailyChallengeCount),
        Bind(&Save::curDcJifen, &DungeonManager::curDcJifen),
        Bind(&Save::hasFreeDcCount, &DungeonManager::hasFreeDcCount),
        Bind(&Save::claimDcRewardState, &DungeonManager::claimDcRewardState),
        Bind(&Save::curGoldChallengeCount, &DungeonManager::curGoldChallengeCount),
        Bind(&Save::maxGoldJifen, &DungeonManager::maxGoldJifen),
        Bind(&Save::maxGoldKill, &DungeonManager::maxGoldKill),
        Bind(&Save::hasFreeGoldChallengeCount, &DungeonManager::hasFreeGoldChallengeCount),
        Bind(&Save::roleUnlockList, &RoleManager::roleUnlockList),
        Bind(&Save::roleLevelDic, &RoleManager::roleLevelDic),
        Bind(&Save::roleStarDic, &RoleManager::roleStarDic),
        Bind(&Save::roleFragCountDic, &RoleManager::roleFragCountDic),
        Bind(&Save::inUseRole, &RoleManager::inUseRole),
        Bind(&Save::roleLevelAdCount, &RoleManager::roleLevelAdCount),
        Bind(&Save::roleStarAdCount, &RoleManager::roleStarAdCount),
        Bind(&Save::hasClaimUnlockMeat, &RoleManager::hasClaimUnlockMeat),
        Bind(&Save::roleFeeeFragClaimStateDic, &RoleManager::roleFeeeFragClaimStateDic),
        Bind(&Save::firstSubStateList, &PushManager::firstSubStateList),
        Bind(&Save::inviteRewardRecord, &InviteManager::record),
        Bind(&Save::inviteOpenid, &InviteManager::inviteOpenId),
        Bind(&Save::isCanRelation, &InviteManager::isCanPostRelation),
        Bind(&Save::NewComerStartTime, &NewcomerManager::startTime),
        Bind(&Save::NewComerEndTime, &NewcomerManager::endTime),
        Bind(&Save::NewComerRewardRecord, &NewcomerManager::recordRewardData),
        Bind(&Save::currentHeadIndex, &HeadManager::headId),
        Bind(&Save::avatarUrl, &HeadManager::avatarUrl),
        Bind(&Save::currentHeadFrameIndex, &HeadManager::frameId),
        Bind(&Save::currentPrvinceId, &HeadManager::prvince),
        Bind(&Save::prvinceCount, &HeadManager::prvinceCount),
        Bind(&Save::haveChoiceProvince, &HeadManager::haveChoiceProvince),
        Bind(&Save::userName, &HeadManager::userName),
        Bind(&Save::recordHeadReward, &HeadManager::recordHeadReward),
        Bind(&Save::recordHeadFrameReward, &HeadManager::recordHeadFrameReward),
        Bind(&Save::recordHeadPress, &HeadManager::recordHeadPress),
        Bind(&Save::recordHeadFramePress, &HeadManager::recordHeadFramePress),
        Bind(&Save::nationMatchTodayEquipList, &NationMatchManager::todayEquipList),
        Bind(&Save::curNationEquipList, &NationMatchManager::curNationEquipList),
        Bind(&Save::nationMatchTodayEequipRefreshCount,
             &NationMatchManager::todayEequipRefreshCount),
        Bind(&Save::curNationChallengeCount, &NationMatchManager::curNationChallengeCount),
        Bind(&Save::hasFreeNationChallengeCount, &NationMatchManager::hasFreeNationChallengeCount),
        Bind(&Save::curNationMapIndex, &NationMatchManager::curNationMapIndex),
        Bind(&Save::curNationRole, &NationMatchManager::curNationRole),
        Bind(&Save::nationBagBuffDic, &NationMatchManager::bagBuffDic),
        Bind(&Save::nationMaxWave, &NationMatchManager::nationMaxWave),
        Bind(&Save::nationHasPass, &NationMatchManager::nationHasPass),
        Bind(&Save::hasShowNationEnterTip, &NationMatchManager::hasShowNationEnterTip),
        Bind(&Save::hasShowNAtionGuide, &NationMatchManager::isShowNationMatchGuide),
        Bind(&Save::nationEnterBattleTime, &NationMatchManager::nationEnterBattleTime),
        Bind(&Save::zhaoChaCurLevel, &ZhaoChaManager::currentLevel),
    };
    return bindings;
}

}  // namespace

void SaveLocalManager::Describe(engine::TypeBuilder<SaveLocalManager>& b) {
    b.Field("isDaren", &SaveLocalManager::isDaren);
}

void SaveLocalManager::Awake() {
    // The current value is passed as the fallback, so what the field already held stands when the
    // setting gives nothing else.
    isDaren = engine::Settings::Bool("limited_mode", isDaren);
}

void SaveLocalManager::Start() {
    // A record that was set before Start ran must not be replaced by defaults, hence the test.
    if (!hasSave_) SetSave(Save{});
    // The object has to outlive scene changes: the save routine runs on it, and the pull and push
    // callbacks hold its this pointer.
    engine::DontDestroyOnLoad(gameObject());
}

// Replaces the whole record but touches no manager; they see the new values only when InitSaveData
// runs.
void SaveLocalManager::SetSave(Save save) {
    curSave = std::move(save);
    hasSave_ = true;
}

// Hands the record to the managers and opens the way for saving. It may be called again: the copy
// in is then repeated, while routineStarted_ keeps a second save loop from starting beside the
// first.
void SaveLocalManager::InitSaveData() {
    StartupTrace::Note(this, __func__);
    if (!hasSave_) SetSave(Save{});
    InitSettingData();
    // Raised only after InitSettingData, when the managers hold the player's values and no longer
    // their defaults.
    saveInited_ = true;
    if (!routineStarted_) {
        routineStarted_ = true;
        StartRoutine(SaveIe(), "SaveIe");
    }
}

engine::Routine SaveLocalManager::SaveIe() {
    for (;;) {
        // The wait comes first, so the first periodic save happens a minute after the start, not
        // at once. The loop has no exit of its own.
        co_await engine::WaitSeconds{60};
        // The copy out must precede the push, because PostRemoteSave serialises curSave as it
        // stands and does not ask the managers.
        WriteSaveData();
        PostRemoteSave();
    }
}

void SaveLocalManager::InitSettingData() {
    Save& s = curSave;
    // All bound fields go in before the battle calls below, so those calls find the managers
    // already filled from the record.
    for (const SaveBinding& b : Bindings()) b.copyIn(s);
    // Waves count from 1: a counter below it would name no wave of any list.
    EnemyManager* waves = EnemyManager::Instance();
    // The check sits on the manager's counter, after the copy: a record with battleWaveCount 0
    // puts 0 into waveCount, which is logged and then raised to 1. The record itself keeps its 0
    // until the next copy out.
    if (waves->waveCount < 1) {
        engine::Log::Warning("存档读取: battleWaveCount: " + std::to_string(waves->waveCount) +
                             " is below 1; read as 1");
        waves->waveCount = 1;
    }
    BattleManager::Instance()->CheckDmgStateDic();
    // The snapshot has no entry in Bindings, so it is handed over here, together with the record's
    // own inBattle flag.
    BattleManager::Instance()->InitBattleData(s.battleSnapshot, s.inBattle);
}

// Fills the bound fields and the snapshot of any record given to it, so that WriteSaveData can aim
// it at curSave and PreviewSave at a copy. Fields outside the table keep what the target already
// had.
void SaveLocalManager::CopyOut(Save& s) {
    // The snapshot first: the bag getter rebuilds the national bag-buff map that is copied below.
    s.battleSnapshot = BattleManager::Instance()->GetBattleSnapshot();
    for (const SaveBinding& b : Bindings()) b.copyOut(s);
}

void SaveLocalManager::WriteSaveData() {
    // Before the managers took the record in, they hold defaults: copying them out
    // would put a fresh record over the player's.
    if (!mayWrite()) return;
    // The time is stamped on the manager and not on the record, because CopyOut reads
    // offlineTimeStr from there. Stamped after the copy, the record would carry the time of the
    // save before.
    TimeManager::Instance()->offlineTimeStr = TimeManager::NowCode();
    CopyOut(curSave);
}

// Gives the record as a save would see it now, without changing curSave or stamping
// offlineTimeStr. Before the managers are filled it returns curSave unchanged. The lists and maps
// in the result are Shared with the live ones, so a caller that edits them edits the game's state.
Save SaveLocalManager::PreviewSave() const {
    Save copy = curSave;
    if (mayWrite()) CopyOut(copy);
    return copy;
}

// The same two steps as one round of SaveIe, for a save that should not wait for the next minute.
// Despite the name, no file is written here.
void SaveLocalManager::SaveAsJSON() {
    WriteSaveData();
    PostRemoteSave();
}

std::string SaveLocalManager::appid() const {
    return SDKManager::Instance()->GetAppid();
}

std::string SaveLocalManager::openId() const {
    return SDKManager::Instance()->GetUId();
}

// The login.

void SaveLocalManager::GetRemoteSave() {
    // The pull is passed on as a callback, so no archive is requested until CheckWeihu calls it.
    WeihuManager::Instance()->CheckWeihu([this] { PullSave(); });
}

void SaveLocalManager::PullSave() {
    // updated is not set here, so the query carries the default that TO_LoginData gives it.
    TO_LoginData to{.userid = openId(),
                    .appid = appid(),
                    .app_version = engine::Settings::String("app_version")};
    // Every value is percent-encoded: an id holding "&" or "#" must not change the query.
    std::string api = "/game/archive/pull?appid=" + engine::PercentEncode(to.appid) +
                      "&userId=" + engine::PercentEncode(to.userid) +
                      "&appVersion=" + engine::PercentEncode(to.app_version) +
                      "&updated=" + std::to_string(to.updated);
    NetManager::Instance()->Get<GET_LoginData>(
        api,
        [this](const GET_LoginData& reply) {
            engine::Log::Info("获取云端存档 code: " + std::to_string(reply.code));
            // Tested before the empty archive, so that a banned account whose reply holds no
            // archive is not let in with a fresh record.
            if (reply.code == 4) {
                engine::Log::Info("被封号");
                OpenFenghaoPop(reply.res.unblocking_time);
                return;
            }
            // No archive, or code 2, means a start from defaults. This is kept apart from an
            // archive that is there but refused, which is handled further down.
            if (reply.gameArchive.empty() || reply.code == 2) {
                engine::Log::Info("存档为空");
                GetLocalSave();
                isNewUser = true;
                return;
            }
            engine::Log::Info("成功获取云端存档");
            std::optional<Save> save = GetSaveFromRemoteJson(reply.gameArchive);
            // A refused archive ends the login at the error pop: SetSave and FinishLogin are both
            // skipped. Falling back to defaults here would let a later push replace the player's
            // stored archive with an empty start.
            if (!save) {
                OpenSaveErrorPop();
                return;
            }
            SetSave(std::move(*save));
            engine::Log::Info("检查存档作弊");
            if (curSave.cheatingPlayer) {
                engine::Log::Info("是作弊用户");
                // The login is finished only from the pop's clear button. The flag is reset
                // straight in curSave because no manager owns it; CopyOut leaves it alone, so the
                // next push carries the cleared value.
                OpenCheatingPop([this] {
                    LoadManager::Instance()->FinishLogin(true);
                    curSave.cheatingPlayer = false;
                });
                return;
            }
            engine::Log::Info("是正常用户");
            LoadManager::Instance()->FinishLogin(true);
        },
        true);
}

// Starts from the record's defaults and finishes the login; nothing is read from the device.
void SaveLocalManager::GetLocalSave() {
    SetSave(Save{});
    LoadManager::Instance()->FinishLogin(true);
}

// Undoes what PostRemoteSave did, in reverse: signature, then unpacking, then JSON, then the owner
// check. Any step that fails returns nullopt, which PullSave treats as a refused archive and not
// as a missing one.
std::optional<Save> SaveLocalManager::GetSaveFromRemoteJson(const std::string& data) {
    NetManager* net = NetManager::Instance();
    std::string payload = data;
    size_t dollar = data.find('$');
    if (dollar != std::string::npos) {
        engine::Log::Info("开始验签");
        std::string stored = data.substr(0, dollar);
        size_t next = data.find('$', dollar + 1);
        // The payload lies between the first and second '$', or runs to the end when there is one
        // '$'. For "S$P$X", dollar is 1 and next is 3, so the length is 3 - 1 - 1 = 1 and the
        // payload is "P".
        payload = data.substr(dollar + 1,
                              next == std::string::npos ? std::string::npos : next - dollar - 1);
        std::string signature = net->HMAC(payload);
        // HMAC returns the signature in front of a '$', so only the part before the first '$' is
        // compared with the stored one.
        if (signature.substr(0, signature.find('$')) != stored) {
            TAManager::Instance()->SaveCheat("", "篡改存档");
            engine::Log::Info("校验失败");
            return std::nullopt;
        }
        engine::Log::Info("签名通过");
    }
    std::string json;
    // Text that is not base64 is taken as plain JSON, so an archive stored without compression
    // still loads.
    if (net->CheckIsBase64String(payload)) {
        engine::Log::Info("成功解压");
        auto unpacked = net->Decompress(payload);
        // A payload that is base64 but does not unpack is damaged: refused like a
        // forged one, never taken for no archive.
        if (!unpacked || unpacked->empty()) {
            engine::Log::Error("存档无法解压");
            return std::nullopt;
        }
        json = std::move(*unpacked);
    } else {
        engine::Log::Info("不需要解压");
        json = payload;
    }
    auto record = Save::FromJson(json);
    if (!record) {
        engine::Log::Error("存档不是存档记录: " + record.error());
        return std::nullopt;
    }
    const std::string& owner = record->openId;
    // An empty owner passes, as a record that was never pushed has none. The app id is accepted
    // beside the user id because PostRemoteSave writes the app id into openId.
    if (!owner.empty() && owner != appid() && owner != openId()) {
        TAManager::Instance()->SaveCheat(owner, "Openid不符");
        engine::Log::Info("使用了别人的存档");
        return std::nullopt;
    }
    return std::move(*record);
}

// Does nothing at all without the ban pop in the scene; even NoticePop then stays as it was. The
// time is handed on as a millisecond timestamp.
void SaveLocalManager::OpenFenghaoPop(int64_t jiefengTime) {
    engine::GameObject* pop = engine::Find("Canvas/fenghaoPop");
    if (!pop) return;
    if (engine::GameObject* notice = engine::Find("Canvas/NoticePop")) notice->SetActive(false);
    pop->SetActive(true);
    if (auto* label = pop->Find("content/remainTime"))
        label->GetComponent<engine::Text>()->SetText("解封时间：" +
                                                     TimeManager::TimeStampMsToString(jiefengTime));
    if (auto* btn = pop->Find("content/btn")) {
        auto& click = btn->GetComponent<engine::Button>()->onClick;
        // Cleared first, so that opening the pop again does not stack a second handler on the
        // button.
        click.RemoveAllListeners();
        click.AddListener([] { engine::Engine::Quit(); });
    }
}

// Offers two ways out: quit, or clear and go on through action. When the pop is not in the scene
// it returns without calling action.
void SaveLocalManager::OpenCheatingPop(std::function<void()> action) {
    engine::GameObject* pop = engine::Find("Canvas/cheatingPop");
    if (!pop) return;
    pop->SetActive(true);
    if (auto* btn = pop->Find("content/closeBtn")) {
        auto& click = btn->GetComponent<engine::Button>()->onClick;
        click.RemoveAllListeners();
        click.AddListener([] { engine::Engine::Quit(); });
    }
    if (auto* btn = pop->Find("content/clearBtn")) {
        auto& click = btn->GetComponent<engine::Button>()->onClick;
        click.RemoveAllListeners();
        // The click comes later, when the pop may be gone. The handler therefore holds a Ref and
        // tests it before hiding the pop, while action runs either way.
        engine::Ref<engine::GameObject> self(pop);
        click.AddListener([self, action] {
            if (self) self->SetActive(false);
            if (action) action();
        });
    }
}

void SaveLocalManager::OpenSaveErrorPop() {
    if (engine::GameObject* pop = engine::Find("Canvas/saveError")) pop->SetActive(true);
}

// The push.

std::string SaveLocalManager::PushUrl() const {
    // A full address, as AwaitPush gives it directly to Http::Send; the pull passes
    // NetManager::Get a path alone.
    return NetManager::Instance()->serverUrl + "/game/archive/v2/push";
}

void SaveLocalManager::PostRemoteSave() {
    if (!mayWrite() || banned_) return;
    // Counted before the id check, so a save that is dropped for a missing id is counted too.
    ++pushCount_;
    std::string app = appid(), user = openId();
    if (app.empty() || user.empty()) return;
    // Set before ToJson below, so the archive carries the value that the owner check looks for at
    // the next login.
    curSave.openId = app;
    NetManager* net = NetManager::Instance();
    // The signature is made over the compressed text, which lets the reader verify it before
    // unpacking anything.
    TO_SaveData body{.userId = user,
                     .appid = app,
                     .appVersion = engine::Settings::String("app_version"),
                     .archive = net->HMAC(net->Compress(curSave.ToJson()))};
    // There is one slot and no queue: a newer save overwrites a body that has not gone out yet.
    // Each record is the whole state, so nothing is lost by skipping the older one.
    push_.newestBody = engine::WriteRecord(body);
    ++push_.newest;
    // With a call under way, raising newest is enough; its settled handler sees the higher number
    // and starts the next push.
    if (!push_.inFlight) StartPush();
}

void SaveLocalManager::StartPush() {
    push_.inFlight = true;
    ServiceCall call{.method = "POST", .url = PushUrl(), .retryEveryFailure = false};
    // The body is fetched when an attempt asks for it, not when the call is built, so it is the
    // newest one at that moment. attemptVersion notes which record went out.
    call.body = [this] {
        push_.attemptVersion = push_.newest;
        return push_.newestBody;
    };
    // Kept so that AwaitPush can wait on the very request that is on its way.
    call.sent = [this](const engine::HttpCall& attempt) { push_.attempt = attempt; };
    call.read = ReplyReader<Get_SaveData>(
        [this](const Get_SaveData& reply) { OnPushReply(reply.code, reply.msg); }, kPostEmptyText);
    call.settled = [this](bool) {
        // Cleared before the test, since StartPush raises it again. If record 1 was sent and
        // record 2 saved meanwhile, newest 2 is above attemptVersion 1 and another push starts;
        // with both at 2 the pushing rests.
        push_.inFlight = false;
        // A save made while this one was on its way goes now.
        if (push_.newest > push_.attemptVersion && !banned_) StartPush();
    };
    NetManager::Instance()->Send(std::move(call), true);
}

void SaveLocalManager::OnPushReply(int32_t code, const std::string& msg) {
    if (code == 4) {
        engine::Log::Info("被封号");
        // Stops PostRemoteSave and the restart in the settled handler from sending anything more.
        banned_ = true;
        engine::Engine::Quit();
    } else if (code == 200) {
        engine::Log::Info("上传存档成功 code: 200");
    } else {
        // A refusal is only logged. The record stays in curSave, and the next save posts the state
        // again.
        engine::Log::Warning("上传存档失败：code: " + std::to_string(code) + " msg: " + msg);
    }
}

// Blocks for at most the given seconds to get the newest record to the server. It returns at once
// when no push is under way.
void SaveLocalManager::AwaitPush(double seconds) {
    if (!push_.inFlight) return;
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    // Worked out anew at each use, so both waits share one budget: with 3 seconds given and 2
    // spent on the first wait, the second request gets 1. The steady clock keeps changes of the
    // system time out of it.
    auto left = [&] { return std::chrono::duration<double>(until - Clock::now()).count(); };
    if (!push_.attempt.done()) engine::Http::Await(push_.attempt, left());
    const engine::HttpResult& last = push_.attempt.result();
    // Success counts only for the newest record. If attempt 4 went through while newest is already
    // 5, the code goes on and sends 5.
    if (push_.attempt.done() && last.ok() && push_.attemptVersion == push_.newest) {
        auto reply = engine::ReadRecord<Get_SaveData>(last.text());
        if (reply) OnPushReply(reply->code, reply->msg);
        return;
    }
    if (left() <= 0) {
        engine::Log::Warning("退出时存档未能上传");
        return;
    }
    // The push has not carried the newest record (it waits for a retry, or a newer
    // save came after it): no frame is left to retry, so it goes now.
    push_.attemptVersion = push_.newest;
    // This request bypasses StartPush and its body callback, which is why attemptVersion is set by
    // hand above and the reply is read by hand below.
    push_.attempt = engine::Http::Send(
        engine::HttpRequest::PostJson(PushUrl(), push_.newestBody).Timeout(left()));
    if (!engine::Http::Await(push_.attempt, left()) || !push_.attempt.result().ok()) {
        engine::Log::Warning("退出时存档未能上传: " + push_.attempt.result().error);
        return;
    }
    auto reply = engine::ReadRecord<Get_SaveData>(push_.attempt.result().text());
    if (reply) OnPushReply(reply->code, reply->msg);
}

}  // namespace game
