#pragma once
// The two event-analytics services the game reports to, as the analytics wrapper
// (TAManager) sees them. The desktop build has local stand-ins that write what
// they receive to files of the user data folder (local_analytics.h).
#include <functional>
#include <string>

#include "engine/io/date_time.h"
#include "engine/io/json_record.h"

namespace engine {
class GameObject;
}

namespace game {

// Automatic events a service may send of its own accord.
enum AutoTrack : unsigned {
    kAutoAppStart = 1,
    kAutoAppEnd = 2,
    kAutoAppInstall = 4,
    kAutoSceneLoad = 8,
    kAutoSceneUnload = 16,
};

struct AnalyticsStart {
    std::string accessToken;  // secret: passed to the service, never written or shown
    std::string appId;
    std::string clientId;
    std::string serverUrl;
    std::string mode = "normal";
    std::string channel;
    // Events wait in the service until Initialize has succeeded and they are flushed.
    bool holdUntilInitialized = false;
};

struct AnalyticsIdentity {
    std::string clientId;
    std::string nickname;
    int version = 1;
    std::string openId;
    bool attributionSync = false;
};

class AnalyticsService {
  public:
    virtual ~AnalyticsService() = default;
    // false with the reason when the service cannot start.
    virtual bool Start(const AnalyticsStart& options, std::string& error) = 0;
    virtual bool started() const = 0;
    // The service's component, on a scene object the game keeps for it.
    virtual void AttachTo(engine::GameObject* host) = 0;
    virtual void EnableAutoTrack(unsigned events) = 0;
    virtual void Initialize(const AnalyticsIdentity& identity, std::function<void(bool)> done) = 0;
    virtual void Flush() = 0;
    virtual void Login(const std::string& account, const std::string& appId) = 0;
    // Properties sent with every later event (merged into those set before).
    virtual void SetSuperProperties(const engine::OrderedJson& properties) = 0;
    virtual void UserSet(const engine::OrderedJson& properties, const engine::DateTime& time) = 0;
    virtual void Track(const std::string& event, const engine::OrderedJson& properties) = 0;
};

// Process-wide, as the services are: started once, reset when the engine shuts down.
AnalyticsService& FirstAnalytics();
AnalyticsService& SecondAnalytics();

}  // namespace game
