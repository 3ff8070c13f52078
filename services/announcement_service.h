#pragma once
// The game backend's announcements: the maintenance notice, one per category.
#include <string>

#include "services/database.h"
#include "services/router.h"

namespace services {

struct Announcement {
    std::string category = "system_maintenance";
    std::string title{}, content{};
    int64_t effectiveDate = 0, expirationDate = 0;
    std::string mainCategory{}, subCategory{};
};

AreaMigrations AnnouncementMigrations();
void AddAnnouncementRoutes(Router& router, Database& db);
bool StoreAnnouncement(Database& db, const Announcement& a);
bool ClearAnnouncement(Database& db, const std::string& category);

}  // namespace services
