/*
 * Describes three message bodies that share one shape: a list of entries under "data" and a "sign"
 * beside it. Each struct's Fields binds its members to JSON keys, and nested structs become nested
 * objects. PushManager hashes the text of the outer "data", so renaming or reordering a field of
 * an entry also changes the signature.
 */
#pragma once
// Bodies of the subscription-message service: the stamina and daily-challenge
// reminders and the update-notice subscription. JSON keys are the field names, in the
// order listed.
#include <string>
#include <vector>

#include "engine/io/json_record.h"

namespace game {

// Wraps one text in an object of its own, so a value "abc" is written as {"value":"abc"} and not
// as a bare string.
struct Post_WxPushNormalDataDataThingValue {
    std::string value;
    static void Fields(engine::RecordFields<Post_WxPushNormalDataDataThingValue>& f) {
        f("value", &Post_WxPushNormalDataDataThingValue::value);
    }
};

// The member names are the keys of the stamina template's two slots, so they have to match the
// template registered under template_id.
struct Post_WxPushNormalDataDataThing_tili {
    Post_WxPushNormalDataDataThingValue thing2, character_string1;
    static void Fields(engine::RecordFields<Post_WxPushNormalDataDataThing_tili>& f) {
        f("thing2", &Post_WxPushNormalDataDataThing_tili::thing2)(
            "character_string1", &Post_WxPushNormalDataDataThing_tili::character_string1);
    }
};

// One reminder for one user. Its own "data" is an object holding the template slots, unlike the
// message's outer "data", which is an array of these entries:
// [{"appid":…,"data":{"thing2":{"value":…},…},"date":…}].
struct Post_WxPushNormalDataData_tili {
    std::string appid, template_id, user_id;
    Post_WxPushNormalDataDataThing_tili data;
    std::string date;
    static void Fields(engine::RecordFields<Post_WxPushNormalDataData_tili>& f) {
        using R = Post_WxPushNormalDataData_tili;
        f("appid", &R::appid)("template_id", &R::template_id)("user_id", &R::user_id)(
            "data", &R::data)("date", &R::date);
    }
};

struct Post_WxPushNormalData_tili {
    std::vector<Post_WxPushNormalDataData_tili> data;
    // Filled by PushManager::Sign after the entries are in place; changing an entry afterwards
    // makes it stale.
    std::string sign;
    static void Fields(engine::RecordFields<Post_WxPushNormalData_tili>& f) {
        f("data", &Post_WxPushNormalData_tili::data)("sign", &Post_WxPushNormalData_tili::sign);
    }
};

// The daily challenge's slots have other keys than the stamina ones, which is why the two
// reminders need separate entry and message types although the rest is alike.
struct Post_WxPushNormalDataDataThing_dc {
    Post_WxPushNormalDataDataThingValue thing3, time5;
    static void Fields(engine::RecordFields<Post_WxPushNormalDataDataThing_dc>& f) {
        f("thing3", &Post_WxPushNormalDataDataThing_dc::thing3)(
            "time5", &Post_WxPushNormalDataDataThing_dc::time5);
    }
};

struct Post_WxPushNormalDataData_dc {
    std::string appid, template_id, user_id;
    Post_WxPushNormalDataDataThing_dc data;
    std::string date;
    static void Fields(engine::RecordFields<Post_WxPushNormalDataData_dc>& f) {
        using R = Post_WxPushNormalDataData_dc;
        f("appid", &R::appid)("template_id", &R::template_id)("user_id", &R::user_id)(
            "data", &R::data)("date", &R::date);
    }
};

// The distinct type also selects the Signed overload.
struct Post_WxPushNormalData_dc {
    std::vector<Post_WxPushNormalDataData_dc> data;
    std::string sign;
    static void Fields(engine::RecordFields<Post_WxPushNormalData_dc>& f) {
        f("data", &Post_WxPushNormalData_dc::data)("sign", &Post_WxPushNormalData_dc::sign);
    }
};

// A subscription carries no template slots and no date, just who subscribed to which template.
struct Post_WxPushNormalDataData_version {
    std::string appid, template_id, user_id;
    static void Fields(engine::RecordFields<Post_WxPushNormalDataData_version>& f) {
        using R = Post_WxPushNormalDataData_version;
        f("appid", &R::appid)("template_id", &R::template_id)("user_id", &R::user_id);
    }
};

struct Post_WxPushNormalData_version {
    std::vector<Post_WxPushNormalDataData_version> data;
    // Made with a different key from the reminders' signs, so the two kinds are not
    // interchangeable.
    std::string sign;
    static void Fields(engine::RecordFields<Post_WxPushNormalData_version>& f) {
        f("data", &Post_WxPushNormalData_version::data)("sign",
                                                        &Post_WxPushNormalData_version::sign);
    }
};

}  // namespace game
