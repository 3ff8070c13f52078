#pragma once
// What the store adapter needs of the store platform: its login service, its
// anti-addiction service and its rewarded-video service. Every answer arrives
// later, on the main thread. The desktop build puts local stand-ins in their place
// (local_store_service.h).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/ordered_map.h"

namespace game {

struct StoreError {
    int code = 0;
    std::string message;
};

// The player closed the interactive login.
inline constexpr int kStoreLoginCancelled = 80002;
// The anti-addiction answer that lets the player play.
inline constexpr int kAntiAddictionPlayAllowed = 500;

// A value, or the error the service answered with.
template <class T>
struct StoreReply {
    std::optional<T> value;
    StoreError error;
    bool ok() const { return value.has_value(); }
    static StoreReply Of(T v) { return {std::move(v), {}}; }
    static StoreReply Fail(int code, std::string message) {
        return {std::nullopt, {code, std::move(message)}};
    }
};

// The login's secret: passed on, never examined, never logged.
struct StoreAccessToken {
    std::string token;
};

struct StoreProfile {
    std::string unionId;
    std::string name;
};

class StoreLoginService {
  public:
    virtual ~StoreLoginService() = default;
    virtual void Init(const std::string& clientId) = 0;
    // Fails when no login is stored on the device.
    virtual void GetCachedAccessToken(std::function<void(StoreReply<StoreAccessToken>)> done) = 0;
    virtual void GetProfile(std::function<void(StoreReply<StoreProfile>)> done) = 0;
    // The store's own login screen; fails with kStoreLoginCancelled when the player closes it.
    virtual void LoginInteractively(std::function<void(StoreReply<StoreAccessToken>)> done) = 0;
};

struct AntiAddictionConfig {
    std::string gameId;
    bool useAgeRange = true;
    bool showSwitchAccount = false;
};

class AntiAddictionService {
  public:
    virtual ~AntiAddictionService() = default;
    virtual void Init(const AntiAddictionConfig& config) = 0;
    // Results may come at any time after Start.
    virtual void SetResultHandler(std::function<void(int code, const std::string& message)> h) = 0;
    virtual void SetTestEnvironment(bool on) = 0;
    virtual void Start(const std::string& userId) = 0;
};

struct AdServiceConfig {
    std::string appId;
    std::string appKey;  // secret
    bool debugLog = false;
};

struct RewardVideoEvents {
    std::function<void()> loaded;
    std::function<void(int code, const std::string& message)> loadFailed;
    std::function<void()> rewarded;  // while the video plays, before its close
    std::function<void()> closed;
};

class RewardVideoService {
  public:
    virtual ~RewardVideoService() = default;
    virtual void Init(const AdServiceConfig& config) = 0;
    virtual void SetEvents(RewardVideoEvents events) = 0;
    virtual void Load(const std::string& placementId,
                      const engine::OrderedMap<std::string, std::string>& extras) = 0;
    virtual bool IsReady(const std::string& placementId) = 0;
    virtual void Show(const std::string& placementId) = 0;
};

struct StoreServices {
    std::unique_ptr<StoreLoginService> login;
    std::unique_ptr<AntiAddictionService> antiAddiction;
    std::unique_ptr<RewardVideoService> rewardVideo;
};

}  // namespace game
