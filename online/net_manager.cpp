/*
 * Runs service requests as routines on one object that survives scene changes, and ties failed
 * attempts to a pop-up that freezes game time. A request is prepared as a ServiceCall with its
 * body and reply reader, its failed and settled hooks are wrapped to open and close the pop-up
 * where wanted, and RunServiceCall carries it out. Opening stores the running time scale in
 * tempTimeScale and closing puts it back. Awake must have set serverUrl before an address is built
 * from it. The archive codecs share none of this state.
 */
#include "online/net_manager.h"

#include "core/save_local_manager.h"
#include "core/tip_pop.h"
#include "engine/base/time.h"
#include "engine/io/base64.h"
#include "engine/io/gzip.h"
#include "online/archive_envelope.h"

namespace game {

namespace {

// Under the current scene's canvas; a scene without one has no pop-up.
engine::GameObject* NetConnectPop() {
    return engine::Find("Canvas/netConnect");
}

}  // namespace

void NetManager::Awake() {
    serverUrl = ServiceBase("save_service_url");
}

void NetManager::Start() {
    engine::DontDestroyOnLoad(gameObject());
}

void NetManager::Send(ServiceCall call, bool pop, const char* routine) {
    if (pop) {
        // The caller's hook is moved out before its place is overwritten, then called from inside
        // the wrapper, so both run.
        auto previous = std::move(call.failed);
        call.failed = [this, previous] {
            if (previous) previous();
            OpenNetConnectPop();
        };
        auto settled = std::move(call.settled);
        call.settled = [this, settled](bool answered) {
            // Closing first means the caller's hook runs with the time scale already restored.
            CloseNetConnectPop();
            if (settled) settled(answered);
        };
    }
    StartRoutine(RunServiceCall(std::move(call)), routine);
}

void NetManager::SendGet(const std::string& url, std::function<bool(std::string_view)> read,
                         bool showNetConnect) {
    ServiceCall call{.url = url, .read = std::move(read)};
    // A GET without the pop-up shows it from its second failure on: each retry is a
    // new request that shows it.
    auto shown = std::make_shared<bool>(showNetConnect);
    call.failed = [this, shown] {
        if (*shown) OpenNetConnectPop();
        *shown = true;
    };
    call.settled = [this, shown](bool) {
        if (*shown) CloseNetConnectPop();
    };
    // Passes false because the hooks above handle the pop-up themselves; true would open it on the
    // first failure as well.
    Send(std::move(call), false, "SendGetRequest");
}

void NetManager::ClearSave() {
    engine::Log::Info("开始删档");
    SaveLocalManager* saves = SaveLocalManager::Instance();
    TO_ClearSaveData body;
    body.del_users.push_back({saves->appid(), saves->openId()});
    ServiceCall call{.method = "POST",
                     .url = ServiceBase("tool_service_url") + "/game/tool/delUser"};
    // Captures a copy of the record, as the local one is gone once this method returns.
    call.body = [body] { return engine::WriteRecord(body); };
    call.read = ReplyReader<Get_ClearSaveData>(
        [](const Get_ClearSaveData& reply) {
            engine::Log::Info("删档完成");
            if (reply.code == 0)
                TipPop::Instance()->GenerateTip("清档完成，重启游戏后生效", 1);
            else
                TipPop::Instance()->GenerateTip("清档失败:" + reply.msg, 1);
        },
        kPostEmptyText);
    Send(std::move(call), true);
}

void NetManager::OpenNetConnectPop() {
    engine::GameObject* pop = NetConnectPop();
    if (!pop || pop->activeSelf()) return;  // the first opener keeps the time scale
    // Must be read before the scale is set to 0. At scale 2, a second opening that got this far
    // would store 0, and closing would leave the game frozen.
    tempTimeScale = engine::Time::timeScale();
    pop->SetActive(true);
    engine::Time::SetTimeScale(0);
}

void NetManager::CloseNetConnectPop() {
    engine::GameObject* pop = NetConnectPop();
    // Without this check, a close with no pop-up open would overwrite the current time scale with
    // an old stored one.
    if (!pop || !pop->activeSelf()) return;
    pop->SetActive(false);
    engine::Time::SetTimeScale(tempTimeScale);
}

bool NetManager::CheckIsBase64String(const std::string& base64String) const {
    if (engine::IsBase64(base64String)) return true;
    engine::Log::Info("不是base64字符串");
    return false;
}

std::string NetManager::Compress(const std::string& rawString) const {
    return CompressArchiveText(rawString);
}

engine::Result<std::string> NetManager::Decompress(const std::string& zippedString) const {
    if (zippedString.empty()) return std::string();
    auto bytes = engine::Base64Decode(zippedString);
    // A decoding error is carried over into text, so the one check below logs both kinds of
    // failure.
    auto text = bytes ? engine::GzipDecompress(*bytes, kArchiveMaxBytes)
                      : engine::Result<std::string>::Fail(bytes.error());
    if (!text) engine::Log::Error("存档解压失败: " + text.error());
    return text;
}

std::string NetManager::HMAC(const std::string& data) const {
    return SignArchivePayload(data);
}

}  // namespace game
