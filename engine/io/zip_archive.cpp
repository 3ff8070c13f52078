// The archive's central directory is read once; an entry inflates in one call into
// a buffer of its declared size, and must fill it exactly and match its checksum.
#include "engine/io/zip_archive.h"

#include <libdeflate.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {
namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kEnd64Signature = 0x06064b50;
constexpr uint32_t kEnd64LocatorSignature = 0x07064b50;
constexpr uint32_t kEntrySignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22, kEnd64LocatorSize = 20, kEntrySize = 46, kLocalSize = 30;
constexpr uint16_t kZip64Extra = 0x0001;
constexpr uint16_t kStored = 0, kDeflated = 8;
// Deflate cannot expand its input more than about 1032 times: a declared size
// beyond that is a lie, refused before any memory is taken for it.
constexpr uint64_t kMaxInflateRatio = 1032;

uint16_t U16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}
uint32_t U32(const char* p) {
    return U16(p) | static_cast<uint32_t>(U16(p + 2)) << 16;
}
uint64_t U64(const char* p) {
    return U32(p) | static_cast<uint64_t>(U32(p + 4)) << 32;
}

// Bounds-checked reads of the archive's bytes.
struct Bytes {
    std::string_view all;
    bool Has(uint64_t at, uint64_t size) const {
        return at <= all.size() && size <= all.size() - at;
    }
    const char* At(uint64_t at) const { return all.data() + at; }
};

}  // namespace

struct ZipArchive::Impl {
    struct Entry {
        std::string_view name;
        uint16_t flags = 0, method = 0;
        uint32_t crc = 0;
        uint64_t packedSize = 0, size = 0, localOffset = 0;
    };
    Bytes bytes;
    std::vector<Entry> entries;  // in directory order
    libdeflate_decompressor* inflater = nullptr;
    ~Impl() {
        if (inflater) libdeflate_free_decompressor(inflater);
    }

    const Entry* Find(std::string_view name) const {
        for (const Entry& e : entries)
            if (e.name == name) return &e;  // the first of equal names, as other readers do
        return nullptr;
    }

    // The directory's place and length from the end records.
    bool LocateDirectory(uint64_t& offset, uint64_t& count) const {
        const std::string_view all = bytes.all;
        if (all.size() < kEndSize) return false;
        // The end record sits before a comment of at most 65535 bytes.
        size_t lowest = all.size() > kEndSize + 65535 ? all.size() - kEndSize - 65535 : 0;
        for (size_t at = all.size() - kEndSize + 1; at-- > lowest;) {
            const char* p = bytes.At(at);
            if (U32(p) != kEndSignature || at + kEndSize + U16(p + 20) > all.size()) continue;
            count = U16(p + 10);
            offset = U32(p + 16);
            // Archives too large for these fields keep the real ones in a zip64 record.
            if (at >= kEnd64LocatorSize &&
                U32(bytes.At(at - kEnd64LocatorSize)) == kEnd64LocatorSignature) {
                uint64_t end64 = U64(bytes.At(at - kEnd64LocatorSize + 8));
                if (!bytes.Has(end64, 56) || U32(bytes.At(end64)) != kEnd64Signature) return false;
                count = U64(bytes.At(end64 + 32));
                offset = U64(bytes.At(end64 + 48));
            }
            return true;
        }
        return false;
    }

    // Sizes and offsets too large for their fields stand in the zip64 extra field,
    // in this order, each only when its own field is full.
    static bool ReadZip64(std::string_view extra, Entry& e) {
        while (extra.size() >= 4) {
            uint16_t id = U16(extra.data()), size = U16(extra.data() + 2);
            if (size > extra.size() - 4) return false;
            if (id == kZip64Extra) {
                std::string_view field = extra.substr(4, size);
                for (uint64_t* value : {&e.size, &e.packedSize, &e.localOffset}) {
                    if (*value != 0xFFFFFFFFu) continue;
                    if (field.size() < 8) return false;
                    *value = U64(field.data());
                    field.remove_prefix(8);
                }
                return true;
            }
            extra.remove_prefix(4 + size);
        }
        return e.size != 0xFFFFFFFFu && e.packedSize != 0xFFFFFFFFu && e.localOffset != 0xFFFFFFFFu;
    }

    bool ReadDirectory() {
        uint64_t at = 0, count = 0;
        if (!LocateDirectory(at, count)) return false;
        // Every entry takes at least its fixed part: a count beyond that is a lie.
        if (count > bytes.all.size() / kEntrySize) return false;
        entries.reserve(static_cast<size_t>(count));
        for (uint64_t i = 0; i < count; ++i) {
            if (!bytes.Has(at, kEntrySize) || U32(bytes.At(at)) != kEntrySignature) return false;
            const char* p = bytes.At(at);
            Entry e;
            e.flags = U16(p + 8);
            e.method = U16(p + 10);
            e.crc = U32(p + 16);
            e.packedSize = U32(p + 20);
            e.size = U32(p + 24);
            const uint16_t nameSize = U16(p + 28), extraSize = U16(p + 30),
                           commentSize = U16(p + 32);
            e.localOffset = U32(p + 42);
            if (!bytes.Has(at + kEntrySize, uint64_t{nameSize} + extraSize + commentSize))
                return false;
            e.name = std::string_view(p + kEntrySize, nameSize);
            if (!ReadZip64(std::string_view(p + kEntrySize + nameSize, extraSize), e)) return false;
            entries.push_back(e);
            at += kEntrySize + nameSize + extraSize + commentSize;
        }
        return true;
    }
};

ZipArchive::ZipArchive(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;
ZipArchive::~ZipArchive() = default;

Result<ZipArchive> ZipArchive::Open(std::string_view bytes) {
    auto impl = std::make_unique<Impl>();
    impl->bytes.all = bytes;
    if (!impl->ReadDirectory()) return Result<ZipArchive>::Fail("not a zip archive");
    impl->inflater = libdeflate_alloc_decompressor();
    if (!impl->inflater) return Result<ZipArchive>::Fail("out of memory for the inflater");
    return ZipArchive(std::move(impl));
}

bool ZipArchive::Contains(const std::string& name) const {
    return impl_->Find(name) != nullptr;
}

Result<ZipArchive::Content> ZipArchive::Read(const std::string& name, size_t maxSize) const {
    Content out;
    auto read = ReadInto(name, maxSize, out);
    if (!read) return Result<Content>::Fail(read.error());
    return out;
}

Result<bool> ZipArchive::ReadInto(const std::string& name, size_t maxSize, Content& out) const {
    using R = Result<bool>;
    out.size = 0;
    const Impl::Entry* e = impl_->Find(name);
    if (!e) return R::Fail("the archive lacks " + name);
    if (e->flags & 1) return R::Fail(name + " is encrypted");
    if (e->size > maxSize) return R::Fail(name + " is too large");
    const Bytes& bytes = impl_->bytes;
    if (!bytes.Has(e->localOffset, kLocalSize) || U32(bytes.At(e->localOffset)) != kLocalSignature)
        return R::Fail(name + " is damaged");
    const char* local = bytes.At(e->localOffset);
    const uint64_t data = e->localOffset + kLocalSize + U16(local + 26) + U16(local + 28);
    if (!bytes.Has(data, e->packedSize)) return R::Fail(name + " is damaged");
    const char* packed = bytes.At(data);

    if (e->method != kStored && e->method != kDeflated)
        return R::Fail(name + " uses an unknown compression method");
    if (e->method == kStored ? e->packedSize != e->size
                             : e->size > e->packedSize * kMaxInflateRatio + 64)
        return R::Fail(name + " is damaged");
    const size_t size = static_cast<size_t>(e->size);
    if (!out.data || out.capacity < size + kPadding) {
        out.data.reset(new char[size + kPadding]);  // written whole, then its NULs
        out.capacity = size + kPadding;
    }
    std::memset(out.data.get() + size, 0, kPadding);
    if (e->method == kStored) {
        std::memcpy(out.data.get(), packed, size);
    } else if (libdeflate_deflate_decompress(impl_->inflater, packed,
                                             static_cast<size_t>(e->packedSize), out.data.get(),
                                             size, nullptr) != LIBDEFLATE_SUCCESS) {
        // Without a place for the actual size, anything but exactly the declared size
        // is a failure: a declared size that lies either way is caught here.
        return R::Fail(name + " is damaged");
    }
    if (libdeflate_crc32(0, out.data.get(), size) != e->crc) return R::Fail(name + " is damaged");
    out.size = size;
    return true;
}

}  // namespace engine
