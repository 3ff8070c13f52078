#pragma once
// The save-archive service: the player's archive text, stored verbatim per app id and
// user id, with a counter of its pushes.
#include <optional>
#include <string>

#include "services/database.h"
#include "services/router.h"

namespace services {

AreaMigrations ArchiveMigrations();
void AddArchiveRoutes(Router& router, Database& db);

struct StoredArchive {
    std::string archive;
    int64_t updated = 0;  // pushes so far
};
// Stores an archive as a push would (the counter goes up).
bool StoreArchive(Database& db, const std::string& appId, const std::string& userId,
                  const std::string& archive);
std::optional<StoredArchive> LoadArchive(Database& db, const std::string& appId,
                                         const std::string& userId);

}  // namespace services
