#pragma once
// Bundles as the delivery folders carry them: a header of ours, then the bundle's
// content. The header is "BAGBNDL1", the content's size in 8 bytes (little-endian) and
// zeros up to the offset the reader is told; a manifest lists the content alone, so a
// built-in copy (no header) and a delivered one describe the same bundle.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/result.h"

namespace engine {

inline constexpr uint64_t kBundleHeaderBytes = 32;
inline constexpr std::string_view kBundleTag = "bundle";

// The header of a delivery copy whose content is `contentSize` bytes.
std::string BundleHeader(uint64_t contentSize, uint64_t offset = kBundleHeaderBytes);
// What follows a delivery copy's header of `offset` bytes, once the header checks; the
// error names the bundle and what is wrong with it.
Result<std::string> BundleContent(std::string bytes, uint64_t offset, std::string_view name);

// The package manager's way of reading a downloaded bundle from its local file.
class BundleDecryption {
  public:
    virtual ~BundleDecryption() = default;
    // The bytes a bundle's file starts with before its content.
    virtual uint64_t GetFileOffset() const = 0;
    // The content of the bundle's local file: read from the offset on, header checked.
    Result<std::string> ReadBundle(const std::string& path, std::string_view name) const;
};

}  // namespace engine
