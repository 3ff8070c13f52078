/*
 * Keeps one login record in a file of the user data folder, which is read, replaced or deleted as
 * a whole. Reading turns a missing, unparsable or half-filled file into a failed result, so a
 * caller gets either a usable login or an error. Writing fills a temporary file beside the real
 * one and renames it into place, so a failure part way leaves the previous login as it was.
 */
#include "platform/stored_login.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/io/user_data.h"
#include "platform/local_service_keys.h"

namespace game {
namespace {

// One write may take only part of the text, so the loop goes on after the bytes already done and
// repeats a call that a signal broke off.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string StoredLoginPath() {
    return engine::UserData::Folder() + "/" + local_services::kStoredLoginFile;
}

engine::Result<StoredLogin> ReadStoredLogin() {
    std::ifstream in(StoredLoginPath(), std::ios::binary);
    if (!in) return engine::Result<StoredLogin>::Fail("no stored login");
    std::ostringstream text;
    text << in.rdbuf();
    auto login = engine::ReadRecord<StoredLogin>(text.str());
    // The reader's message may quote a value, and a value may be the token.
    if (!login) return engine::Result<StoredLogin>::Fail("the stored login is unreadable");
    // The name may be empty; a login without its token or union id is refused.
    if (login->accessToken.empty() || login->unionId.empty())
        return engine::Result<StoredLogin>::Fail("the stored login is incomplete");
    return login;
}

bool WriteStoredLogin(const StoredLogin& login, std::string& error) {
    if (!engine::UserData::EnsureFolder(error)) return false;
    const std::string path = StoredLoginPath(), tmp = path + ".tmp";
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write " + tmp + ": " + std::strerror(errno);
        return false;
    }
    // The umask may only take bits away; the mode is set outright all the same.
    bool ok =
        ::fchmod(fd, 0600) == 0 && WriteAll(fd, engine::WriteRecord(login)) && ::fsync(fd) == 0;
    ::close(fd);
    // The rename comes after fsync, so the real path does not name a half-written file.
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

void RemoveStoredLogin() {
    ::unlink(StoredLoginPath().c_str());
}

}  // namespace game
