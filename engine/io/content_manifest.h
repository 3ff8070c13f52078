#pragma once
// A content package's manifest: a named, versioned set of files. A delivery folder
// holds "<package>.version" (the version text), the manifest
// "<package>_<version>.json" and its signature "<package>_<version>.sig" (Ed25519,
// base64), and the files under their own names. A manifest is used only once its
// signature checks against the update key and it names the package and version asked.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/result.h"

namespace engine {

struct PackageFile {
    std::string name;
    uint64_t size = 0;
    std::string sha256;  // 64 lowercase hexadecimal digits
    std::vector<std::string> tags;

    bool HasTag(std::string_view tag) const;
};

struct PackageManifest {
    std::string package;
    std::string version;
    std::vector<PackageFile> files;

    const PackageFile* Find(std::string_view name) const;
};

// What a manifest must name, and how large a file may be.
struct ManifestCheck {
    std::string package;
    std::string version;
    std::string publicKey;  // base64 of the 32 raw bytes of an Ed25519 key
    uint64_t maxFileBytes = uint64_t(1) << 30;
};

inline std::string VersionFileName(std::string_view package) {
    return std::string(package) + ".version";
}
inline std::string ManifestFileName(std::string_view package, std::string_view version) {
    return std::string(package) + "_" + std::string(version) + ".json";
}
inline std::string SignatureFileName(std::string_view package, std::string_view version) {
    return std::string(package) + "_" + std::string(version) + ".sig";
}

// The version a version file holds: one line of letters, digits, ".", "-" and "_".
Result<std::string> ReadPackageVersion(std::string_view text);

// The manifest, once its signature checks and it holds what `check` asks: no file
// name with "/", "\\" or "..", no size over the limit, a digest of 64 hex digits,
// no name twice.
Result<PackageManifest> ReadManifest(std::string_view json, std::string_view signatureBase64,
                                     const ManifestCheck& check);

// The manifest's JSON text (what the build tool signs).
std::string WriteManifest(const PackageManifest& manifest);

// Ed25519 over `message`: the signature as base64, from a PEM private key.
Result<std::string> SignEd25519(std::string_view message, std::string_view privateKeyPem);
// Whether a base64 signature of `message` checks against a base64 raw public key.
Result<bool> VerifyEd25519(std::string_view message, std::string_view signatureBase64,
                           std::string_view publicKeyBase64);

// A new key pair: the private key as PEM, the public key as base64 of its raw bytes.
struct Ed25519KeyPair {
    std::string privatePem;
    std::string publicBase64;
};
Result<Ed25519KeyPair> NewEd25519KeyPair();

}  // namespace engine
