#pragma once
// The operations service's gift codes: POST /api/exchanges/receive takes a form of
// "channel", "account", "version", "ts" and "code" with the bearer token in
// "Authorization" (anything else is HTTP 401) and answers {code, message, data}:
//   0      redeemed: data is the code's whole record with its campaign and pack;
//   10001  an identification field is missing or malformed;
//   10004  more than 5 requests of one account within 10 s (every request counts);
//   30000  this account has redeemed the code already;
//   40000  the campaign has not started; 40001 it has ended (the services' clock);
//   40002  no such code (also a missing or malformed "code");
//   40003  the code is used up.
// The codes come from a JSON table (see LoadGiftCodes); a redemption's check and
// record are one transaction.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "services/database.h"
#include "services/router.h"

namespace services {

struct OperationsOptions {
    std::function<std::string()> token;  // the whole expected "Authorization" value
    std::function<int64_t()> nowMs;      // milliseconds since 1970-01-01 UTC
    std::function<double()> nowSeconds;  // the rate window's clock
};

AreaMigrations GiftCodeMigrations();
void AddGiftCodeRoutes(Router& router, Database& db, OperationsOptions options);

// Stores the codes of a JSON table:
//   {"codes": [{"code": "HELLO", "title": "", "content": "", "buttonLabel": "",
//               "startTime": "2026-01-01T00:00:00+08:00", "endTime": 1798732800,
//               "maxExchange": 100,
//               "pack": {"name": "", "description": "", "choiceAmount": 0,
//                        "items": [{"id": 1, "quantity": 100, "extra": "",
//                                   "item": {"code": "钻石", "name": "钻石"}}]}}]}
// Times are ISO 8601 texts or seconds since 1970. A code stored before keeps its uses
// and takes the new campaign. Each malformed entry is left out and named in the
// errors returned; the others are stored.
std::vector<std::string> LoadGiftCodes(Database& db, const std::string& jsonText);

// How often a code was redeemed so far, or -1 when there is no such code.
int64_t GiftCodeUses(Database& db, const std::string& code);

}  // namespace services
