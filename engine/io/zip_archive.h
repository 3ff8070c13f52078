#pragma once
// Reading entries of a zip archive held in memory.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/result.h"

namespace engine {

class ZipArchive {
  public:
    // The bytes must outlive the archive.
    static Result<ZipArchive> Open(std::string_view bytes);
    ZipArchive(ZipArchive&&) noexcept;
    ZipArchive& operator=(ZipArchive&&) noexcept;
    ~ZipArchive();

    // An entry's content, in a buffer of its own that a parser may change in place,
    // followed by kPadding NULs: a scanner may stop on the first, and may read
    // kPadding - 1 bytes from any place up to it.
    static constexpr size_t kPadding = 32;
    struct Content {
        std::unique_ptr<char[]> data;
        size_t size = 0;
        size_t capacity = 0;  // of data, its NULs included
        std::string_view view() const { return {data.get(), size}; }
    };

    bool Contains(const std::string& name) const;
    // The entry's whole content; an entry larger than `maxSize`, a damaged one or
    // a missing one is an error.
    Result<Content> Read(const std::string& name, size_t maxSize) const;
    // The same into `into`, whose buffer is used again when it is large enough (a
    // reader of many parts then takes memory once); an error (false) leaves it
    // holding no content.
    Result<bool> ReadInto(const std::string& name, size_t maxSize, Content& into) const;

  private:
    struct Impl;
    explicit ZipArchive(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
