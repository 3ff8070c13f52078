#pragma once
// Request and reply records of the game services. JSON keys are the field names, in
// the order listed; a key missing from a reply leaves its field at the default and
// unknown keys are ignored.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/json_record.h"

namespace game {

// The values of the archive pull's query; never sent as a body.
struct TO_LoginData {
    std::string userid;
    std::string appid;
    int32_t updated = -1;
    std::string app_version;
    static void Fields(engine::RecordFields<TO_LoginData>& f) {
        f("userid", &TO_LoginData::userid)("appid", &TO_LoginData::appid)(
            "updated", &TO_LoginData::updated)("app_version", &TO_LoginData::app_version);
    }
};

struct GET_LoginDataRes {
    std::string appid;
    std::string user_id;
    int64_t unblocking_time = 0;  // end of a ban, milliseconds since 1970-01-01 UTC
    static void Fields(engine::RecordFields<GET_LoginDataRes>& f) {
        f("appid", &GET_LoginDataRes::appid)("user_id", &GET_LoginDataRes::user_id)(
            "unblocking_time", &GET_LoginDataRes::unblocking_time);
    }
};

// Pull reply. code 4: banned; 2: no archive for this user.
struct GET_LoginData {
    int32_t code = 0;
    std::string msg;
    std::string gameArchive;  // the archive envelope; empty when there is none
    int32_t updated = 0;      // not read: a value out of range keeps 0
    GET_LoginDataRes res;
    static void Fields(engine::RecordFields<GET_LoginData>& f) {
        f("code", &GET_LoginData::code)("msg", &GET_LoginData::msg)("gameArchive",
                                                                    &GET_LoginData::gameArchive)(
            "updated", &GET_LoginData::updated, {.badKeepsDefault = true})("res",
                                                                           &GET_LoginData::res);
    }
};

// Push body.
struct TO_SaveData {
    std::string userId;
    std::string appid;
    std::string appVersion;
    std::string archive;
    static void Fields(engine::RecordFields<TO_SaveData>& f) {
        f("userId", &TO_SaveData::userId)("appid", &TO_SaveData::appid)(
            "appVersion", &TO_SaveData::appVersion)("archive", &TO_SaveData::archive);
    }
};

// Push reply. code 200: stored; 4: banned.
struct Get_SaveData {
    int32_t code = 0;
    std::string msg;
    int32_t updated = 0;  // not read: a value out of range keeps 0
    static void Fields(engine::RecordFields<Get_SaveData>& f) {
        f("code", &Get_SaveData::code)("msg", &Get_SaveData::msg)("updated", &Get_SaveData::updated,
                                                                  {.badKeepsDefault = true});
    }
};

struct TO_ClearSaveUserData {
    std::string appid;
    std::string user_id;
    static void Fields(engine::RecordFields<TO_ClearSaveUserData>& f) {
        f("appid", &TO_ClearSaveUserData::appid)("user_id", &TO_ClearSaveUserData::user_id);
    }
};

// Account deletion body: always exactly one player.
struct TO_ClearSaveData {
    std::vector<TO_ClearSaveUserData> del_users;
    static void Fields(engine::RecordFields<TO_ClearSaveData>& f) {
        f("del_users", &TO_ClearSaveData::del_users);
    }
};

// Account deletion reply. code 0: done.
struct Get_ClearSaveData {
    int32_t code = 0;
    std::string msg;
    static void Fields(engine::RecordFields<Get_ClearSaveData>& f) {
        f("code", &Get_ClearSaveData::code)("msg", &Get_ClearSaveData::msg);
    }
};

// The values of the mini-game login's query.
struct TO_WxLoginData {
    std::string appId;
    std::string code;
    static void Fields(engine::RecordFields<TO_WxLoginData>& f) {
        f("appId", &TO_WxLoginData::appId)("code", &TO_WxLoginData::code);
    }
};

struct Get_WxLoginData {
    std::string session_key;
    std::string unionid;
    std::string errmsg;
    std::string openid;
    int32_t errcode = 0;
    static void Fields(engine::RecordFields<Get_WxLoginData>& f) {
        f("session_key", &Get_WxLoginData::session_key)("unionid", &Get_WxLoginData::unionid)(
            "errmsg", &Get_WxLoginData::errmsg)("openid", &Get_WxLoginData::openid)(
            "errcode", &Get_WxLoginData::errcode);
    }
};

struct TO_InviteCount {
    std::string appid;
    std::string user_id;
    std::string platform;
    static void Fields(engine::RecordFields<TO_InviteCount>& f) {
        f("appid", &TO_InviteCount::appid)("user_id", &TO_InviteCount::user_id)(
            "platform", &TO_InviteCount::platform);
    }
};

struct Get_InviteCount {
    std::string code;  // a text, not a number
    std::string msg;
    int32_t total = 0;
    static void Fields(engine::RecordFields<Get_InviteCount>& f) {
        f("code", &Get_InviteCount::code)("msg", &Get_InviteCount::msg)("total",
                                                                        &Get_InviteCount::total);
    }
};

struct TO_InviteData {
    std::string appid;
    std::string platform;
    std::string sharer_id;
    std::string invitee_id;
    std::string data;
    static void Fields(engine::RecordFields<TO_InviteData>& f) {
        f("appid", &TO_InviteData::appid)("platform", &TO_InviteData::platform)(
            "sharer_id", &TO_InviteData::sharer_id)("invitee_id", &TO_InviteData::invitee_id)(
            "data", &TO_InviteData::data);
    }
};

// The values of the maintenance query; never sent as a body.
struct TO_WeihuData {
    std::string appid;
    std::string app_version;
    std::string openid;
    std::string category = "system_maintenance";
    static void Fields(engine::RecordFields<TO_WeihuData>& f) {
        f("appid", &TO_WeihuData::appid)("app_version", &TO_WeihuData::app_version)(
            "openid", &TO_WeihuData::openid)("category", &TO_WeihuData::category);
    }
};

struct GET_WeihuDataRes {
    std::string title;
    std::string content;
    int32_t effective_date = 0;   // not read
    int32_t expiration_date = 0;  // not read
    std::string main_category;
    std::string sub_category;
    static void Fields(engine::RecordFields<GET_WeihuDataRes>& f) {
        f("title", &GET_WeihuDataRes::title)("content", &GET_WeihuDataRes::content)(
            "effective_date", &GET_WeihuDataRes::effective_date, {.badKeepsDefault = true})(
            "expiration_date", &GET_WeihuDataRes::expiration_date, {.badKeepsDefault = true})(
            "main_category", &GET_WeihuDataRes::main_category)("sub_category",
                                                               &GET_WeihuDataRes::sub_category);
    }
};

// Maintenance reply: `res` is present (not null) while maintenance is on.
struct GET_WeihuData {
    int32_t code = 0;
    std::string msg;
    std::optional<GET_WeihuDataRes> res;
    static void Fields(engine::RecordFields<GET_WeihuData>& f) {
        f("code", &GET_WeihuData::code, {.badKeepsDefault = true})(
            "msg", &GET_WeihuData::msg, {.badKeepsDefault = true})("res", &GET_WeihuData::res);
    }
};

}  // namespace game
