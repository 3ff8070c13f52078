#pragma once
// The subscription-message sink: the two message sends ("/message/wx/subscribe/send",
// "/message/dy/subscribe/send", signed with the message key) and the update-notice
// upload ("/message/subscribe/hotUpdates/upload", signed with the update key). A body
// is {"data": [...], "sign": "..."}, where sign is the lowercase hex HMAC-SHA256 of
// the compact JSON text of "data". A message of the right shape and sign is stored
// and answered {"code": 0}; any other gets a non-zero code and is not stored.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "services/database.h"
#include "services/router.h"

namespace services {

struct MessageOptions {
    std::function<std::string()> messageKey;  // the stamina and daily-challenge sends
    std::function<std::string()> updateKey;   // the update-notice upload
    std::function<int64_t()> nowMs;
};

AreaMigrations MessageMigrations();
void AddMessageRoutes(Router& router, Database& db, MessageOptions options);

struct StoredMessage {
    std::string path, body;
    int64_t time = 0;  // milliseconds since 1970-01-01 UTC on the services' clock
};
std::vector<StoredMessage> LoadMessages(Database& db);

}  // namespace services
