#pragma once
// Reading entries of a zip archive held in memory.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/io/result.h"

namespace engine {

class ZipArchive {
  public:
    // The bytes must outlive the archive.
    static Result<ZipArchive> Open(std::string_view bytes);
    ZipArchive(ZipArchive&&) noexcept;
    ZipArchive& operator=(ZipArchive&&) noexcept;
    ~ZipArchive();

    bool Contains(const std::string& name) const;
    // The entry's whole content; an entry larger than `maxSize`, a damaged one or
    // a missing one is an error.
    Result<std::string> Read(const std::string& name, size_t maxSize) const;

  private:
    struct Impl;
    explicit ZipArchive(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
