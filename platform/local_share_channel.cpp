/*
 * Records a share request as a log warning and as one JSON line holding its position and time.
 */
#include "platform/local_share_channel.h"

#include "engine/base/log.h"
#include "engine/io/clock.h"
#include "engine/io/json_record.h"
#include "engine/io/user_data.h"
#include "platform/local_service_keys.h"

namespace game {

void LocalShareChannel::Share(const std::string& pos) {
    engine::Log::Warning("分享(" + pos + "): the sharing channel is not built yet");
    engine::OrderedJson line{{"pos", pos}, {"time", engine::Clock::UnbiasedNow().ToIso8601()}};
    std::string error;
    // A failed write costs only the record: the caller is not told, and the log already names the
    // share.
    if (!engine::UserData::AppendLine(local_services::kSharesFile,
                                      engine::json_detail::Dump(line, -1), error))
        engine::Log::Warning("分享: " + error);
}

}  // namespace game
