#pragma once
// The archive text the save travels in: 64 lowercase hex digits of the HMAC-SHA256 of
// the payload keyed with the secret setting "archive_signing_key", "$", then the
// payload, the base64 of the gzip of the record's UTF-8 JSON.
#include <string>

namespace game {

// Base64 of the gzip of the text; empty for an empty text.
std::string CompressArchiveText(const std::string& rawString);
// The envelope of a payload: its digest, "$", the payload unchanged.
std::string SignArchivePayload(const std::string& payload);
// The envelope of a record's JSON, as a push sends it.
inline std::string PackArchive(const std::string& json) {
    return SignArchivePayload(CompressArchiveText(json));
}

}  // namespace game
