#pragma once
// The desktop's stand-ins for the two analytics services. Each writes what it
// receives as one JSON object a line to its file in the user data folder:
//   {"n": 12, "type": "track", "event": "adShow", "time": "...", "account": "...",
//    "properties": {...}, "super": {...}}
// and lines of type "start", "login", "super" and "user_set" (never a token).
// Automatic events are tracked under names that start with "#".
#include <cstddef>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "platform/analytics_service.h"

namespace game {

class LocalAnalytics : public AnalyticsService {
  public:
    LocalAnalytics(std::string name, std::string file);

    bool Start(const AnalyticsStart& options, std::string& error) override;
    bool started() const override { return started_; }
    void AttachTo(engine::GameObject* host) override;
    void EnableAutoTrack(unsigned events) override;
    void Initialize(const AnalyticsIdentity& identity, std::function<void(bool)> done) override;
    void Flush() override;
    void Login(const std::string& account, const std::string& appId) override;
    void SetSuperProperties(const engine::OrderedJson& properties) override;
    void UserSet(const engine::OrderedJson& properties, const engine::DateTime& time) override;
    void Track(const std::string& event, const engine::OrderedJson& properties) override;

    // Automatic events, from the service's component.
    void AutoEvent(unsigned kind, const std::string& event, const engine::OrderedJson& properties);

    const std::string& name() const { return name_; }
    std::string path() const;
    size_t held() const { return held_.size(); }
    const engine::OrderedJson& superProperties() const { return supers_; }
    // Back to a service that has not started (the engine shut down).
    void Reset();

  private:
    void Write(engine::OrderedJson line);
    engine::OrderedJson Stamp(const char* type) const;

    std::string name_, file_;
    bool started_ = false;
    bool holding_ = false;
    bool writeFailed_ = false;
    unsigned autoTrack_ = 0;
    std::string account_;
    engine::OrderedJson supers_ = engine::OrderedJson::object();
    std::vector<engine::OrderedJson> held_;
    engine::Ref<engine::GameObject> host_;
};

LocalAnalytics& LocalFirstAnalytics();
LocalAnalytics& LocalSecondAnalytics();

// The lines of an analytics file from byte `from` on (malformed lines skipped);
// `end` receives where the next read starts (after the last whole line).
std::vector<engine::OrderedJson> ReadAnalyticsFile(const std::string& path, size_t from,
                                                   size_t* end = nullptr);

// The service's component: reports the app's end and return and the scene changes.
class AnalyticsAutoTracker : public engine::Component {
  public:
    LocalAnalytics* service = nullptr;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

  private:
    std::string scene_;
};

}  // namespace game
