/*
 * Writes the header of a delivered bundle and strips it again after checking it. The reader must
 * be given the same offset the header was made with, since the offset itself is not stored.
 */
#include "engine/io/bundle_file.h"

#include "engine/io/package_download.h"

namespace engine {
namespace {

constexpr std::string_view kMagic = "BAGBNDL1";
constexpr uint64_t kFixedBytes = 16;  // the magic and the size

}  // namespace

std::string BundleHeader(uint64_t contentSize, uint64_t offset) {
    std::string header(kMagic);
    // Lowest byte first: a size of 300 is stored as 2C 01 and six zeros.
    for (int i = 0; i < 8; ++i)
        header.push_back(static_cast<char>((contentSize >> (8 * i)) & 0xff));
    // Only ever lengthens: an offset below 16 still yields the full 16 bytes.
    if (offset > header.size()) header.resize(static_cast<size_t>(offset), '\0');
    return header;
}

Result<std::string> BundleContent(std::string bytes, uint64_t offset, std::string_view name) {
    auto fail = [&](const std::string& why) {
        return Result<std::string>::Fail("the bundle " + std::string(name) + " " + why);
    };
    if (offset < kFixedBytes)
        return fail("cannot be read at offset " + std::to_string(offset) + ": its header takes " +
                    std::to_string(kFixedBytes) + " bytes");
    // With the offset at least 16, this length check also keeps the size bytes read below in
    // bounds.
    if (bytes.size() < offset || std::string_view(bytes).substr(0, kMagic.size()) != kMagic)
        return fail("has no bundle header");
    uint64_t size = 0;
    for (int i = 0; i < 8; ++i)
        size |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[kMagic.size() + i]))
                << (8 * i);
    const uint64_t behind = bytes.size() - offset;
    // Building the header anew and comparing it whole also checks that the filler up to the offset
    // is zeros.
    if (size != behind || BundleHeader(size, offset) != std::string_view(bytes).substr(0, offset))
        return fail("has a header for " + std::to_string(size) + " bytes at offset " +
                    std::to_string(offset) + ", and " + std::to_string(behind) + " follow it");
    bytes.erase(0, static_cast<size_t>(offset));
    return bytes;
}

Result<std::string> BundleDecryption::ReadBundle(const std::string& path,
                                                 std::string_view name) const {
    // Reads from the file's start, not from the offset, because BundleContent needs the header to
    // check it.
    auto bytes = ReadFileFrom(path, 0);
    if (!bytes) return bytes;
    return BundleContent(std::move(*bytes), GetFileOffset(), name);
}

}  // namespace engine
