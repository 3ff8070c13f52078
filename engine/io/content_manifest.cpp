/*
 * Reads, writes and signs package manifests, with the Ed25519 work done by OpenSSL's EVP calls. On
 * the reading side the signature is checked over the raw text before any of it is parsed, then the
 * package, the version and each file entry are checked in turn, and the first failure ends the
 * read, so a caller gets a complete manifest or an error. On the writing side the text of
 * WriteManifest goes to SignEd25519 unchanged, with a key that NewEd25519KeyPair can make. No
 * state is kept between calls, and unique_ptr owns each OpenSSL object, so the early returns free
 * them.
 */
#include "engine/io/content_manifest.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/base/json_text.h"
#include "engine/io/base64.h"

namespace engine {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Context = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

template <class T>
Result<T> Fail(std::string why) {
    return Result<T>::Fail(std::move(why));
}

// File names are later joined to a folder with "/", so a separator or ".." could lead out of it.
// The ".." test looks at the whole text and so refuses "a..b" as well. A NUL would end the path
// early wherever it is passed on as a C string.
bool SafeName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// SHA-256 gives 32 bytes, hence 64 digits. Capitals are refused because the digest is later
// compared as text, where "AB" and "ab" differ.
bool HexDigest(const std::string& s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

bool PackageFile::HasTag(std::string_view tag) const {
    for (const auto& t : tags)
        if (t == tag) return true;
    return false;
}

// The pointer leads into `files`: it lasts until that vector is changed or the manifest is
// replaced. Null means there is no such name.
const PackageFile* PackageManifest::Find(std::string_view name) const {
    for (const auto& f : files)
        if (f.name == name) return &f;
    return nullptr;
}

Result<std::string> ReadPackageVersion(std::string_view text) {
    // Text files often end in a line break: "1.2.0\r\n" becomes "1.2.0". White space at the front
    // is kept and fails the character test below.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    if (text.empty() || text.size() > 64)
        return Fail<std::string>("the version is empty or too long");
    // The version becomes part of file names and delivery addresses, so a slash, a space or a "%"
    // must not get through.
    for (char c : text) {
        bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                  c == '.' || c == '-' || c == '_';
        if (!ok)
            return Fail<std::string>(
                "the version holds a character other than letters, digits, \".\", \"-\" and \"_\"");
    }
    return std::string(text);
}

Result<PackageManifest> ReadManifest(std::string_view json, std::string_view signatureBase64,
                                     const ManifestCheck& check) {
    // The signature covers the exact bytes received, so it has to be checked on the text and not
    // on a re-written document. Doing it first also keeps unsigned text away from the parser.
    auto verified = VerifyEd25519(json, signatureBase64, check.publicKey);
    // Two separate outcomes: an error means the check could not be made (a bad key, a signature
    // that is not base64), while a false value means it was made and failed.
    if (!verified) return Fail<PackageManifest>(verified.error());
    if (!*verified) return Fail<PackageManifest>("the manifest's signature does not match");
    nlohmann::json doc;
    std::string error;
    if (!ParseJsonText(json, doc, error)) return Fail<PackageManifest>(error);
    // The order inside the condition matters: on a non-const document, operator[] with a missing
    // key would insert a null, so contains() comes first.
    if (!doc.is_object() || !doc.contains("package") || !doc["package"].is_string() ||
        !doc.contains("version") || !doc["version"].is_string() || !doc.contains("files") ||
        !doc["files"].is_array())
        return Fail<PackageManifest>("a manifest is an object with package, version and files");
    PackageManifest m;
    m.package = doc["package"].get<std::string>();
    m.version = doc["version"].get<std::string>();
    // A good signature shows who signed, not what was asked for. Without these two comparisons a
    // correctly signed manifest of another package or an older version would be taken.
    if (m.package != check.package)
        return Fail<PackageManifest>("the manifest is of package " + m.package + ", not " +
                                     check.package);
    if (m.version != check.version)
        return Fail<PackageManifest>("the manifest is of version " + m.version + ", not " +
                                     check.version);
    // Find returns the first entry of a name, so a second one would be unreachable; duplicates are
    // refused instead.
    std::set<std::string> seen;
    for (const auto& f : doc["files"]) {
        // is_number_unsigned refuses -1 and 1.5, so the conversion to uint64_t below cannot wrap
        // or cut off.
        if (!f.is_object() || !f.contains("name") || !f["name"].is_string() ||
            !f.contains("size") || !f["size"].is_number_unsigned() || !f.contains("sha256") ||
            !f["sha256"].is_string())
            return Fail<PackageManifest>("each file has a name, a size and a sha256");
        PackageFile file;
        file.name = f["name"].get<std::string>();
        file.size = f["size"].get<uint64_t>();
        file.sha256 = f["sha256"].get<std::string>();
        if (!SafeName(file.name))
            return Fail<PackageManifest>("the file name \"" + file.name + "\" is not a plain name");
        // A size equal to the limit still passes.
        if (file.size > check.maxFileBytes)
            return Fail<PackageManifest>("the file " + file.name + " is larger than the limit");
        if (!HexDigest(file.sha256))
            return Fail<PackageManifest>("the file " + file.name +
                                         " has no SHA-256 of 64 hex digits");
        if (!seen.insert(file.name).second)
            return Fail<PackageManifest>("the file " + file.name + " is listed twice");
        // Tags are optional: an entry without them gets an empty list, but tags of the wrong type
        // fail the whole manifest.
        if (f.contains("tags")) {
            if (!f["tags"].is_array())
                return Fail<PackageManifest>("the tags of " + file.name + " are not a list");
            for (const auto& t : f["tags"]) {
                if (!t.is_string())
                    return Fail<PackageManifest>("a tag of " + file.name + " is not text");
                file.tags.push_back(t.get<std::string>());
            }
        }
        m.files.push_back(std::move(file));
    }
    return m;
}

// The ordered document keeps the keys in the order they are set, so equal manifests give equal
// text. The signature belongs to these exact bytes: indenting or re-saving the text afterwards
// breaks it. Tags are written even when the list is empty.
std::string WriteManifest(const PackageManifest& manifest) {
    nlohmann::ordered_json doc;
    doc["package"] = manifest.package;
    doc["version"] = manifest.version;
    doc["files"] = nlohmann::ordered_json::array();
    for (const auto& f : manifest.files)
        doc["files"].push_back(
            {{"name", f.name}, {"size", f.size}, {"sha256", f.sha256}, {"tags", f.tags}});
    return doc.dump(1);
}

Result<std::string> SignEd25519(std::string_view message, std::string_view privateKeyPem) {
    // The BIO reads the caller's bytes in place without copying them, so `privateKeyPem` must stay
    // alive until the key is parsed.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(privateKeyPem.data(), static_cast<int>(privateKeyPem.size())), BIO_free);
    Key key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr,
            EVP_PKEY_free);
    // A PEM can hold an RSA or EC key just as well, so the type is checked along with the parse.
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519)
        return Fail<std::string>("the signing key is not an Ed25519 private key in PEM");
    Context ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // An Ed25519 signature is 64 bytes. `length` goes in as the room available and comes back as
    // the bytes written.
    size_t length = 64;
    std::string signature(length, '\0');
    // The digest argument is null because Ed25519 does its own hashing; OpenSSL then takes the
    // message in one call and not in pieces.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1)
        return Fail<std::string>("signing failed");
    signature.resize(length);
    return Base64Encode(signature);
}

// Has three outcomes: an error for an unusable key or a signature that is not base64, false for a
// signature of the wrong length or one that does not match, and true for a match. A caller must
// test both the Result and the value in it.
Result<bool> VerifyEd25519(std::string_view message, std::string_view signatureBase64,
                           std::string_view publicKeyBase64) {
    auto raw = Base64Decode(publicKeyBase64);
    if (!raw || raw->size() != 32)
        return Fail<bool>("the update key is not the base64 of a 32-byte Ed25519 key");
    // A signature file may end in a line break, which is not part of the base64 text.
    while (signatureBase64.size() &&
           (signatureBase64.back() == '\n' || signatureBase64.back() == '\r'))
        signatureBase64.remove_suffix(1);
    auto signature = Base64Decode(signatureBase64);
    if (!signature) return Fail<bool>("the signature is not base64: " + signature.error());
    if (signature->size() != 64) return false;
    Key key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                        reinterpret_cast<const unsigned char*>(raw->data()),
                                        raw->size()),
            EVP_PKEY_free);
    Context ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return Fail<bool>("the update key cannot be used");
    // The call returns 1 for a match, 0 for a mismatch and possibly a negative number for other
    // errors. Comparing with 1 matters, since a negative number taken as a bool would read as
    // true.
    int ok = EVP_DigestVerify(
        ctx.get(), reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
        reinterpret_cast<const unsigned char*>(message.data()), message.size());
    return ok == 1;
}

Result<Ed25519KeyPair> NewEd25519KeyPair() {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
    EVP_PKEY* made = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &made) != 1)
        return Fail<Ed25519KeyPair>("no key was made");
    // From here the smart pointer owns the key, so the failures below release it.
    Key key(made, EVP_PKEY_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    // No cipher is given, so the PEM is written unencrypted and SignEd25519 can read it without a
    // passphrase.
    if (!bio ||
        PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return Fail<Ed25519KeyPair>("the key cannot be written");
    char* data = nullptr;
    // `data` points into the BIO's own buffer and has no terminating NUL, so the text is copied by
    // length while the BIO is alive.
    long n = BIO_get_mem_data(bio.get(), &data);
    Ed25519KeyPair pair;
    pair.privatePem.assign(data, static_cast<size_t>(n));
    std::string raw(32, '\0');
    size_t length = raw.size();
    if (EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(raw.data()),
                                    &length) != 1)
        return Fail<Ed25519KeyPair>("the public key cannot be read");
    pair.publicBase64 = Base64Encode(raw);
    return pair;
}

}  // namespace engine
