#pragma once
// Request and reply records of the save-archive service. JSON keys are the field
// names; a key missing from a reply leaves its field at the default.
#include <cstdint>
#include <string>

namespace game {

struct GET_LoginDataRes {
    std::string appid;
    std::string user_id;
    int64_t unblocking_time = 0;  // end of a ban, milliseconds since 1970-01-01 UTC
};

// Pull reply. code 4: banned; 2: no archive for this user.
struct GET_LoginData {
    int32_t code = 0;
    std::string msg;
    std::string gameArchive;  // the archive envelope; empty when there is none
    int32_t updated = 0;
    GET_LoginDataRes res;
};

// Push body.
struct TO_SaveData {
    std::string userId;
    std::string appid;
    std::string appVersion;
    std::string archive;
};

// Push reply. code 200: stored; 4: banned.
struct Get_SaveData {
    int32_t code = 0;
    std::string msg;
    int32_t updated = 0;
};

}  // namespace game
