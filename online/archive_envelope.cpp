/*
 * Turns a save's JSON into signed text: the JSON is gzipped and base64-encoded first, and the
 * digest is then taken over that encoded payload rather than over the JSON.
 */
#include "online/archive_envelope.h"

#include "engine/io/base64.h"
#include "engine/io/digest.h"
#include "engine/io/gzip.h"
#include "engine/io/settings.h"

namespace game {

std::string CompressArchiveText(const std::string& rawString) {
    if (rawString.empty()) return {};
    return engine::Base64Encode(engine::GzipCompress(rawString));
}

std::string SignArchivePayload(const std::string& payload) {
    return engine::HmacSha256Hex(engine::Settings::String("archive_signing_key"), payload) + "$" +
           payload;
}

}  // namespace game
