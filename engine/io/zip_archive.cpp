#include "engine/io/zip_archive.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

// minizip reads through these callbacks; the stream is the memory itself.
struct MemoryStream {
    std::string_view bytes;
    size_t pos = 0;
};

voidpf OpenMemory(voidpf opaque, const void*, int) {
    return opaque;
}

uLong ReadMemory(voidpf, voidpf stream, void* buf, uLong size) {
    auto* m = static_cast<MemoryStream*>(stream);
    size_t n = std::min<size_t>(size, m->bytes.size() - m->pos);
    std::memcpy(buf, m->bytes.data() + m->pos, n);
    m->pos += n;
    return static_cast<uLong>(n);
}

uLong WriteMemory(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T TellMemory(voidpf, voidpf stream) {
    return static_cast<MemoryStream*>(stream)->pos;
}

long SeekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* m = static_cast<MemoryStream*>(stream);
    uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET   ? 0
                    : origin == ZLIB_FILEFUNC_SEEK_CUR ? m->pos
                                                       : m->bytes.size();
    if (offset > m->bytes.size() || base + offset > m->bytes.size()) return -1;
    m->pos = static_cast<size_t>(base + offset);
    return 0;
}

int CloseMemory(voidpf, voidpf) {
    return 0;
}
int ErrorMemory(voidpf, voidpf) {
    return 0;
}

}  // namespace

struct ZipArchive::Impl {
    MemoryStream stream;
    unzFile zip = nullptr;
    ~Impl() {
        if (zip) unzClose(zip);
    }
};

ZipArchive::ZipArchive(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;
ZipArchive::~ZipArchive() = default;

Result<ZipArchive> ZipArchive::Open(std::string_view bytes) {
    auto impl = std::make_unique<Impl>();
    impl->stream.bytes = bytes;
    zlib_filefunc64_def io{};
    io.zopen64_file = OpenMemory;
    io.zread_file = ReadMemory;
    io.zwrite_file = WriteMemory;
    io.ztell64_file = TellMemory;
    io.zseek64_file = SeekMemory;
    io.zclose_file = CloseMemory;
    io.zerror_file = ErrorMemory;
    io.opaque = &impl->stream;
    impl->zip = unzOpen2_64("memory", &io);
    if (!impl->zip) return Result<ZipArchive>::Fail("not a zip archive");
    return ZipArchive(std::move(impl));
}

bool ZipArchive::Contains(const std::string& name) const {
    return unzLocateFile(impl_->zip, name.c_str(), 1) == UNZ_OK;
}

Result<std::string> ZipArchive::Read(const std::string& name, size_t maxSize) const {
    using R = Result<std::string>;
    unzFile zip = impl_->zip;
    if (unzLocateFile(zip, name.c_str(), 1) != UNZ_OK) return R::Fail("the archive lacks " + name);
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return R::Fail(name + " is damaged");
    if (info.flag & 1) return R::Fail(name + " is encrypted");
    if (info.uncompressed_size > maxSize) return R::Fail(name + " is too large");
    if (unzOpenCurrentFile(zip) != UNZ_OK) return R::Fail(name + " is damaged");
    std::string out;
    out.reserve(static_cast<size_t>(info.uncompressed_size));
    char chunk[65536];
    int n = 0;
    while ((n = unzReadCurrentFile(zip, chunk, sizeof chunk)) > 0) {
        if (out.size() + static_cast<size_t>(n) > maxSize) {
            unzCloseCurrentFile(zip);
            return R::Fail(name + " is too large");
        }
        out.append(chunk, static_cast<size_t>(n));
    }
    int closed = unzCloseCurrentFile(zip);
    if (n < 0 || closed != UNZ_OK) return R::Fail(name + " is damaged");
    return out;
}

}  // namespace engine
