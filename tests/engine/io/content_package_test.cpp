// Content packages: signed manifests, the offset reader and the downloader that keeps
// only files matching their manifest.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/io/content_manifest.h"
#include "engine/io/digest.h"
#include "engine/io/http_fake.h"
#include "engine/io/package_download.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "tests/engine/io/io_test_support.h"

using engine::HttpResult;
using engine::PackageFile;
using engine::PackageManifest;

namespace {

const engine::Ed25519KeyPair& Keys() {
    static engine::Ed25519KeyPair keys = engine::NewEd25519KeyPair().value();
    return keys;
}

PackageFile FileOf(const std::string& name, const std::string& bytes) {
    return {.name = name, .size = bytes.size(), .sha256 = engine::Sha256Hex(bytes), .tags = {}};
}

engine::ManifestCheck Check() {
    return {.package = "DefaultPackage",
            .version = "7",
            .publicKey = Keys().publicBase64,
            .maxFileBytes = 1000};
}

std::string Signed(const std::string& json) {
    return engine::SignEd25519(json, Keys().privatePem).value();
}

struct Runner : engine::Component {
    bool done = false;
    engine::Routine Run(engine::PackageDownloader& d) {
        co_await d.Run();
        done = true;
    }
};

struct PackageTest : iotest::IoTest {
    std::string folder;
    void SetUp() override {
        IoTest::SetUp();
        folder =
            std::filesystem::temp_directory_path() / ("package-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        IoTest::TearDown();
    }
    // Runs the downloader to its end on stepped frames.
    void RunToEnd(engine::PackageDownloader& d, int maxFrames = 10000) {
        auto* runner = engine::GameObject::Create("runner")->AddComponent<Runner>();
        runner->StartRoutine(runner->Run(d));
        for (int i = 0; i < maxFrames && !runner->done; ++i) Frame();
        ASSERT_TRUE(runner->done);
    }
};

}  // namespace

TEST_F(PackageTest, AManifestIsUsedOnlySignedAndAsAsked) {
    PackageManifest m{
        .package = "DefaultPackage", .version = "7", .files = {FileOf("a.bundle", "abc")}};
    const std::string good = engine::WriteManifest(m);
    auto read = engine::ReadManifest(good, Signed(good), Check());
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->files.at(0).size, 3u);

    auto withFile = [&](PackageFile f) {
        PackageManifest bad = m;
        bad.files = {std::move(f)};
        return engine::WriteManifest(bad);
    };
    auto other = engine::NewEd25519KeyPair().value();
    struct Case {
        const char* what;
        std::string json, signature;
        const char* error;
    } cases[] = {
        {"a slash", withFile(FileOf("x/a.bundle", "abc")), "", "not a plain name"},
        {"a backslash", withFile(FileOf("x\\a", "abc")), "", "not a plain name"},
        {"a parent", withFile(FileOf("..", "abc")), "", "not a plain name"},
        {"too large", withFile({"big", 1001, engine::Sha256Hex("x"), {}}), "",
         "larger than the limit"},
        {"a bad digest", withFile({"a", 3, "ABC", {}}), "", "SHA-256"},
        {"another version", engine::WriteManifest({"DefaultPackage", "8", m.files}), "",
         "version 8"},
        {"another package", engine::WriteManifest({"dllPackage", "7", m.files}), "",
         "package dllPackage"},
        {"another key", good, engine::SignEd25519(good, other.privatePem).value(),
         "signature does not match"},
        {"a changed text", good + " ", Signed(good), "signature does not match"},
        {"no base64", good, "!!!", "not base64"},
        {"not JSON", "{", Signed("{"), "malformed JSON"},
    };
    for (const Case& c : cases) {
        std::string signature = c.signature.empty() ? Signed(c.json) : c.signature;
        auto r = engine::ReadManifest(c.json, signature, Check());
        ASSERT_FALSE(r) << c.what;
        EXPECT_NE(r.error().find(c.error), std::string::npos) << c.what << ": " << r.error();
    }
    engine::ManifestCheck badKey = Check();
    badKey.publicKey = "c2hvcnQ=";
    EXPECT_FALSE(engine::ReadManifest(good, Signed(good), badKey));
}

TEST_F(PackageTest, VersionFilesAndTheOffsetReader) {
    EXPECT_EQ(engine::ReadPackageVersion("2026-01-05_3\n").value(), "2026-01-05_3");
    EXPECT_FALSE(engine::ReadPackageVersion(""));
    EXPECT_FALSE(engine::ReadPackageVersion("../x"));
    EXPECT_FALSE(engine::ReadPackageVersion("1 2"));

    ASSERT_TRUE(engine::WriteFileAtomically(folder, "b.bundle", std::string(32, 'H') + "payload"));
    EXPECT_EQ(engine::ReadFileFrom(folder + "/b.bundle", 32).value(), "payload");
    EXPECT_EQ(engine::ReadFileFrom(folder + "/b.bundle", 39).value(), "");
    EXPECT_FALSE(engine::ReadFileFrom(folder + "/b.bundle", 40));
    EXPECT_FALSE(engine::ReadFileFrom(folder + "/missing", 0));
    EXPECT_FALSE(std::filesystem::exists(folder + "/b.bundle.part"));
}

TEST_F(PackageTest, TheDownloaderKeepsOnlyMatchingFilesAndTriesAgain) {
    auto fake = std::make_shared<engine::FakeHttpTransport>();
    engine::Http::SetTransport(fake);
    int forgedLeft = 2;
    fake->On("GET", "http://cdn/f/a", HttpResult::FromStatus(200, "aaa"));
    fake->On("GET", "http://cdn/f/b", [&](const engine::HttpRequest&) {
        return HttpResult::FromStatus(200, forgedLeft-- > 0 ? "BBB" : "bbb");
    });
    fake->On("GET", "http://cdn/f/c", HttpResult::FromStatus(404, "no"));
    struct Case {
        const char* what;
        std::vector<PackageFile> files;
        bool ok;
        size_t requests;
        int failures;
    } cases[] = {
        {"good at once", {FileOf("a", "aaa")}, true, 1, 0},
        {"forged twice, then good", {FileOf("b", "bbb")}, true, 3, 2},
        {"never there", {FileOf("c", "ccc")}, false, 4, 4},
    };
    for (const Case& c : cases) {
        size_t before = fake->requests().size();
        int failures = 0, started = 0;
        std::vector<uint64_t> progress;
        bool finished = false;
        engine::PackageDownloader d(
            c.files, {"http://cdn/f", "http://cdn/f"}, folder,
            {.parallel = 2, .retries = 3, .timeoutSeconds = 60},
            {.started = [&](const std::string&, uint64_t) { ++started; },
             .progress = [&](int, int, uint64_t, uint64_t done) { progress.push_back(done); },
             .failed = [&](const std::string&, const std::string&) { ++failures; },
             .finished = [&](bool ok) { finished = ok; }});
        RunToEnd(d);
        EXPECT_EQ(d.succeeded(), c.ok) << c.what;
        EXPECT_EQ(finished, c.ok) << c.what;
        EXPECT_EQ(fake->requests().size() - before, c.requests) << c.what;
        EXPECT_EQ(failures, c.failures) << c.what;
        EXPECT_EQ(started, static_cast<int>(c.requests)) << c.what;
        const std::string kept = folder + "/" + c.files[0].name;
        EXPECT_EQ(std::filesystem::exists(kept), c.ok) << c.what;
        if (c.ok) {
            EXPECT_TRUE(engine::FileMatches(kept, c.files[0])) << c.what;
            EXPECT_EQ(progress, std::vector<uint64_t>{3}) << c.what;
        }
    }
}

TEST_F(PackageTest, TheDownloaderRunsFilesSideBySideAndTimesOut) {
    auto fake = std::make_shared<engine::FakeHttpTransport>();
    engine::Http::SetTransport(fake);
    fake->Hold(true);
    std::vector<PackageFile> files;
    for (int i = 0; i < 5; ++i) files.push_back(FileOf("f" + std::to_string(i), "x"));
    engine::PackageDownloader d(files, {"http://cdn/f", "http://cdn/g"}, folder,
                                {.parallel = 2, .retries = 1, .timeoutSeconds = 2}, {});
    auto* runner = engine::GameObject::Create("runner")->AddComponent<Runner>();
    runner->StartRoutine(runner->Run(d));
    Frame();
    EXPECT_EQ(fake->requests().size(), 2u);
    for (int i = 0; i < 60 * 2 + 5; ++i) Frame();
    // The first two timed out and were tried again on the fallback folder.
    ASSERT_EQ(fake->requests().size(), 4u);
    EXPECT_EQ(fake->requests()[2].url, "http://cdn/g/f0");
    for (int i = 0; i < 60 * 3 && !runner->done; ++i) Frame();
    EXPECT_TRUE(runner->done);
    EXPECT_FALSE(d.succeeded());
    EXPECT_EQ(fake->requests().size(), 4u);  // no file starts after one is given up
}

TEST_F(PackageTest, AFolderOnThisMachineServesAsTheDeliveryFolder) {
    std::string source = folder + "/source";
    ASSERT_TRUE(engine::WriteFileAtomically(source, "a", "aaa"));
    engine::PackageDownloader d({FileOf("a", "aaa"), FileOf("b", "bbb")}, {source, source},
                                folder + "/cache",
                                {.parallel = 4, .retries = 0, .timeoutSeconds = 1}, {});
    RunToEnd(d);
    EXPECT_FALSE(d.succeeded());  // "b" is missing
    EXPECT_TRUE(engine::FileMatches(folder + "/cache/a", FileOf("a", "aaa")));
}
