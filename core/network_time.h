#pragma once
// The time service: GET "/tool/ms" on the tool service answers {"res": milliseconds
// since 1970-01-01 UTC}, the milliseconds as a number or as a string of digits.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/result.h"
#include "engine/io/http.h"
#include "engine/scene/routine.h"

namespace game {

// The network time a reply body holds, or what is wrong with it (not an object, no
// "res", or "res" not a whole number of milliseconds that fits 64 bits).
engine::Result<int64_t> ReadNetworkTime(std::string_view body);

// One request to the time service, no retry; a reply that takes longer than 30 s
// of real time counts as a connection error.
engine::Routine FetchNetworkTime(engine::HttpResult& result);

// The first bytes of a reply, for a log line about it.
std::string ReplyExcerpt(std::string_view body);

}  // namespace game
