#pragma once
// The local store's stored login: an access token and the player's profile, in a
// file of the user data folder that only the user can read. The token is a secret:
// it is never logged, and errors about the file never quote its content.
#include <string>

#include "engine/base/result.h"
#include "engine/io/json_record.h"

namespace game {

struct StoredLogin {
    std::string accessToken;
    std::string unionId;
    std::string name;
    static void Fields(engine::RecordFields<StoredLogin>& f) {
        f("access_token", &StoredLogin::accessToken)("union_id", &StoredLogin::unionId)(
            "name", &StoredLogin::name);
    }
};

std::string StoredLoginPath();
// Fails when there is no stored login, or when the file is unreadable or incomplete.
engine::Result<StoredLogin> ReadStoredLogin();
// Replaces the file atomically, created with mode 0600.
bool WriteStoredLogin(const StoredLogin& login, std::string& error);
void RemoveStoredLogin();

}  // namespace game
