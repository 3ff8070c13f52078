/*
 * Serves the files of one folder under a URL prefix, reading each file whole into the reply. The
 * path is checked before anything is opened, and a refused path gets the same 404 as a file that
 * cannot be opened.
 */
#include "services/cdn_service.h"

#include <fstream>
#include <sstream>

namespace services {
namespace {

constexpr const char* kPrefix = "/cdn/";

// No parent steps, no empty or hidden segments, no backslashes: the path stays inside.
bool PlainPath(const std::string& path) {
    if (path.empty() || path.find('\\') != std::string::npos) return false;
    size_t start = 0;
    // The bound includes the size so that a trailing slash is caught: for "a/" the second turn
    // starts at 2, finds an empty segment and refuses it.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        std::string part =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part[0] == '.') return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

}  // namespace

void AddCdnRoutes(Router& router, std::string folder) {
    router.AddPrefix("GET", kPrefix, [folder](const ServiceRequest& r) {
        std::string path = r.path.substr(std::string(kPrefix).size());
        if (!PlainPath(path)) return ServiceReply{404, R"({"code":404,"msg":"no such file"})"};
        std::ifstream in(folder + "/" + path, std::ios::binary);
        if (!in) return ServiceReply{404, R"({"code":404,"msg":"no such file"})"};
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return ServiceReply{200, std::move(bytes).str()};
    });
}

}  // namespace services
