// Builds the content packages from the build:
//   package_build keygen DIR
//     makes a development key pair in DIR (update_signing.pem, mode 0600, and
//     update_public_key.txt) unless one is there, and writes settings.json beside the
//     built assets' with the public key (the second argument names that file).
//   package_build pack NAME VERSION KEY.pem BUILTIN_DIR DELIVERY_DIR ITEM...
//     writes the package's version file, manifest and signature, and its files, into
//     the built-in folder and the delivery folder. An ITEM is a file, packed as it is,
//     or "--scene FILE": the scene's bundle "<name>.bundle" (tagged "bundle"), with
//     every file it includes read from the folder of the last "--scene-root DIR" (the
//     scene's own folder without one). A bundle's delivery copy carries the bundle
//     header the download mode's reader skips; its built-in copy has none, and the
//     manifest lists the content both share.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/io/bundle_file.h"
#include "engine/io/content_manifest.h"
#include "engine/io/content_package.h"
#include "engine/io/digest.h"
#include "engine/io/package_download.h"
#include "engine/scene/scene_bundle.h"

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

// One file of the package: its name, its content, and whether it is a bundle.
struct PackItem {
    std::string name;
    std::string content;
    bool bundle = false;
};

engine::Result<std::vector<PackItem>> ReadItems(const std::vector<std::string>& args) {
    using Items = engine::Result<std::vector<PackItem>>;
    std::vector<PackItem> items;
    std::string sceneRoot;
    for (size_t i = 0; i < args.size(); ++i) {
        const bool option = args[i] == "--scene-root" || args[i] == "--scene";
        if (option && i + 1 == args.size()) return Items::Fail(args[i] + " needs a path");
        if (args[i] == "--scene-root") {
            sceneRoot = args[++i];
        } else if (args[i] == "--scene") {
            fs::path scene = args[++i];
            std::string root = sceneRoot.empty() ? scene.parent_path().string() : sceneRoot;
            auto bundle = engine::WriteSceneBundle(scene.string(), root);
            if (!bundle) return Items::Fail(bundle.error());
            items.push_back({.name = engine::SceneBundleName(scene.stem().string()),
                             .content = std::move(*bundle),
                             .bundle = true});
        } else {
            auto bytes = engine::ReadFileFrom(args[i], 0);
            if (!bytes) return Items::Fail(bytes.error());
            items.push_back(
                {.name = fs::path(args[i]).filename().string(), .content = std::move(*bytes)});
        }
    }
    return items;
}

int Pack(const std::string& name, const std::string& version, const fs::path& keyPath,
         const fs::path& builtin, const fs::path& delivery, const std::vector<std::string>& args) {
    auto pem = engine::ReadFileFrom(keyPath.string(), 0);
    if (!pem) return Fail(pem.error());
    auto items = ReadItems(args);
    if (!items) return Fail(items.error());
    engine::PackageManifest manifest{.package = name, .version = version, .files = {}};
    fs::remove_all(builtin);
    fs::remove_all(delivery);
    for (const PackItem& item : *items) {
        std::vector<std::string> tags;
        if (item.bundle) tags.emplace_back(engine::kBundleTag);
        manifest.files.push_back({.name = item.name,
                                  .size = item.content.size(),
                                  .sha256 = engine::Sha256Hex(item.content),
                                  .tags = std::move(tags)});
        const std::string delivered =
            item.bundle ? engine::BundleHeader(item.content.size()) + item.content : item.content;
        if (auto ok = engine::WriteFileAtomically(builtin.string(), item.name, item.content); !ok)
            return Fail(ok.error());
        if (auto ok = engine::WriteFileAtomically(delivery.string(), item.name, delivered); !ok)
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
        std::vector<std::string> items(args.begin() + 6, args.end());
        return Pack(args[1], args[2], args[3], args[4], args[5], items);
    }
    return Fail(
        "usage: package_build keygen DIR SETTINGS_OUT | pack NAME VERSION KEY.pem BUILTIN "
        "DELIVERY [FILE | --scene-root DIR | --scene FILE]...");
}
