#include "core/file_offset_decryption.h"

#include "engine/io/settings.h"

namespace game {

uint64_t FileOffsetDecryption::GetFileOffset() const {
    int offset =
        engine::Settings::Int("bundle_offset", static_cast<int>(engine::kBundleHeaderBytes));
    // A negative setting is no offset, which the reader refuses as too short a header.
    return offset < 0 ? 0 : static_cast<uint64_t>(offset);
}

}  // namespace game
