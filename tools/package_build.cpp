// Builds the content packages from the build:
//   package_build keygen DIR
//     makes a development key pair in DIR (update_signing.pem, mode 0600, and
//     update_public_key.txt) unless one is there, and writes settings.json beside the
//     built assets' with the public key (the second argument names that file).
//   package_build pack NAME VERSION KEY.pem BUILTIN_DIR DELIVERY_DIR FILE...
//     writes the package's version file, manifest and signature, and its files, into
//     the built-in folder and the delivery folder.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/io/content_manifest.h"
#include "engine/io/digest.h"
#include "engine/io/package_download.h"

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& why) {
    std::cerr << "package_build: " << why << "\n";
    return 1;
}

bool WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

int KeyGen(const fs::path& dir, const fs::path& settingsOut) {
    fs::create_directories(dir);
    fs::path pem = dir / "update_signing.pem", pub = dir / "update_public_key.txt";
    if (!fs::exists(pem) || !fs::exists(pub)) {
        auto keys = engine::NewEd25519KeyPair();
        if (!keys) return Fail(keys.error());
        // The private key is for this build folder only: never shipped, never logged.
        {
            std::ofstream out(pem, std::ios::binary | std::ios::trunc);
            out << keys->privatePem;
        }
        ::chmod(pem.c_str(), 0600);
        if (!WriteText(pub, keys->publicBase64)) return Fail("cannot write " + pub.string());
    }
    auto key = engine::ReadFileFrom(pub.string(), 0);
    if (!key) return Fail(key.error());
    fs::create_directories(settingsOut.parent_path());
    nlohmann::ordered_json settings = {{"update_public_key", *key}};
    if (!WriteText(settingsOut, settings.dump(1) + "\n"))
        return Fail("cannot write " + settingsOut.string());
    return 0;
}

int Pack(const std::string& name, const std::string& version, const fs::path& keyPath,
         const fs::path& builtin, const fs::path& delivery, const std::vector<fs::path>& files) {
    auto pem = engine::ReadFileFrom(keyPath.string(), 0);
    if (!pem) return Fail(pem.error());
    engine::PackageManifest manifest{.package = name, .version = version, .files = {}};
    fs::remove_all(builtin);
    fs::remove_all(delivery);
    for (const fs::path& source : files) {
        auto bytes = engine::ReadFileFrom(source.string(), 0);
        if (!bytes) return Fail(bytes.error());
        std::string file = source.filename().string();
        manifest.files.push_back(
            {.name = file, .size = bytes->size(), .sha256 = engine::Sha256Hex(*bytes), .tags = {}});
        for (const fs::path& dir : {builtin, delivery})
            if (auto ok = engine::WriteFileAtomically(dir.string(), file, *bytes); !ok)
                return Fail(ok.error());
    }
    std::string json = engine::WriteManifest(manifest);
    auto signature = engine::SignEd25519(json, *pem);
    if (!signature) return Fail(signature.error());
    for (const fs::path& dir : {builtin, delivery}) {
        if (!WriteText(dir / engine::VersionFileName(name), version) ||
            !WriteText(dir / engine::ManifestFileName(name, version), json) ||
            !WriteText(dir / engine::SignatureFileName(name, version), *signature))
            return Fail("cannot write the manifest into " + dir.string());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "keygen") return KeyGen(args[1], args[2]);
    if (args.size() >= 6 && args[0] == "pack") {
        std::vector<fs::path> files(args.begin() + 6, args.end());
        return Pack(args[1], args[2], args[3], args[4], args[5], files);
    }
    return Fail(
        "usage: package_build keygen DIR SETTINGS_OUT | pack NAME VERSION KEY.pem BUILTIN "
        "DELIVERY FILE...");
}
