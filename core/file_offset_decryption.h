#pragma once
// The download mode's bundle reader: a downloaded bundle is read from its local file
// past the header its delivery copy carries. The offset is the setting "bundle_offset"
// (32, what the build's packaging writes); it must match the packaging.
#include <cstdint>

#include "engine/io/bundle_file.h"

namespace game {

class FileOffsetDecryption : public engine::BundleDecryption {
  public:
    uint64_t GetFileOffset() const override;
};

}  // namespace game
