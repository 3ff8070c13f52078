// The package build tool run as the build runs it, its packages read back by the
// package manager: scenes become bundles, and their delivery copies carry the header
// the download mode's reader skips.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/io/bundle_file.h"
#include "engine/io/content_package.h"
#include "engine/io/http.h"
#include "engine/io/package_download.h"
#include "engine/io/user_data.h"
#include "engine/scene/component.h"
#include "engine/scene/engine.h"
#include "tests/tools/run_program.h"

namespace fs = std::filesystem;
using tools_test::RunProgram;

namespace {

// Holds the offset at which the reader finds a bundle's content. A test may change it before
// handing the object over; the default is the length of the header that pack puts before a
// bundle's delivery copy.
struct Offset : engine::BundleDecryption {
    uint64_t offset = engine::kBundleHeaderBytes;
    uint64_t GetFileOffset() const override { return offset; }
};

// Makes the end of a routine visible from outside: Await sets done only after the awaited routine
// has finished, and RunToEnd checks the flag between frames.
struct Runner : engine::Component {
    bool done = false;
    engine::Routine Await(engine::Routine r) {
        co_await std::move(r);
        done = true;
    }
};

// Gives each test its own folders, key pair and sources. Pack has to run before Update, which
// downloads from the delivery folder that Pack fills, and publicKey must belong to the key that
// Pack signs with.
struct PackageBuild : ::testing::Test {
    fs::path dir;
    std::string publicKey;

    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("package_build_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // The includes are nested, s to part to leaf, so a bundle is complete only if includes are
        // followed more than one level. Nothing includes unused.json, so it must stay out of the
        // bundle.
        Write("scenes/s.json",
              R"({"roots": [{"name": "Canvas", "children": [{"include": "inc/part.json"}]}]})");
        Write("scenes/inc/part.json",
              R"({"name": "Part", "children": [{"include": "inc/leaf.json"}]})");
        Write("scenes/inc/leaf.json", R"({"name": "Leaf"})");
        Write("scenes/unused.json", R"({"name": "Unused"})");
        Write("news.txt", "news");
        ASSERT_EQ(RunProgram({PACKAGE_BUILD_PROGRAM, "keygen", (dir / "keys").string(),
                              (dir / "settings.json").string()})
                      .exitCode,
                  0);
        publicKey = engine::ReadFileFrom((dir / "keys/update_public_key.txt").string(), 0).value();
        // The engine, the package registry, the HTTP layer and the log are global to the process,
        // so whatever an earlier test left there is dropped before this one starts.
        Clean();
        engine::UserData::SetFolder((dir / "user").string());
    }
    void TearDown() override {
        Clean();
        engine::UserData::ClearFolder();
        fs::remove_all(dir);
    }
    // Leaves the user data folder setting alone, which lets a test call this between cases and go
    // on using the folder set in SetUp.
    static void Clean() {
        engine::Engine::Shutdown();
        engine::ContentPackages::Clear();
        engine::Http::Reset();
        engine::Log::Clear();
    }
    void Write(const std::string& name, const std::string& text) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    // A missing file yields a marker text, so a comparison with known content fails instead of
    // throwing. Comparing two Read results does not by itself show that either file exists.
    std::string Read(const std::string& name) {
        return engine::ReadFileFrom((dir / name).string(), 0).value_or("(missing)");
    }
    // "TestScenes" version 1: the scene s as a bundle and news.txt as it is.
    int Pack() {
        // The scene root has to come before the scene, because the tool applies the last root it
        // has seen. The root also decides the names inside the bundle: s.json rather than a full
        // path.
        return RunProgram({PACKAGE_BUILD_PROGRAM, "pack", "TestScenes", "1",
                           (dir / "keys/update_signing.pem").string(), (dir / "builtin").string(),
                           (dir / "delivery").string(), "--scene-root", (dir / "scenes").string(),
                           "--scene", (dir / "scenes/s.json").string(),
                           (dir / "news.txt").string()})
            .exitCode;
    }
    // The download mode against the delivery folder: version, manifest, then the
    // downloader, run to its end; the package holds no built-in copy under the assets.
    engine::ContentPackage& Update(std::shared_ptr<Offset> reader, std::string& failures,
                                   bool& downloaded) {
        engine::ContentPackage& pkg = engine::ContentPackages::Create("TestScenes");
        const std::string folder = (dir / "delivery").string();
        EXPECT_TRUE(pkg.Initialize({.mode = engine::PlayMode::Host,
                                    .remote = {folder, folder},
                                    .publicKey = publicKey,
                                    .decryption = std::move(reader)}));
        // Both results start as failures, so a routine that ends without storing a result is
        // reported as failed.
        engine::Result<std::string> version = engine::Result<std::string>::Fail("");
        RunToEnd(pkg.RequestPackageVersion(60, version));
        EXPECT_TRUE(version) << version.error();
        engine::Result<bool> manifest = engine::Result<bool>::Fail("");
        RunToEnd(pkg.UpdatePackageManifest(version.value_or(""), 60, manifest));
        EXPECT_TRUE(manifest) << manifest.error();
        auto downloader = pkg.CreateDownloader(
            {.parallel = 4, .retries = 1, .timeoutSeconds = 5},
            {.started = {},
             .progress = {},
             .failed = [&](const std::string&, const std::string& e) { failures += e + "\n"; },
             .finished = {}});
        RunToEnd(downloader->Run());
        downloaded = downloader->succeeded();
        return pkg;
    }
    // The assertion at the end returns from this function only; the caller carries on, and its own
    // checks on the results then have to catch the problem.
    static void RunToEnd(engine::Routine r) {
        auto* runner = engine::GameObject::Create("runner")->AddComponent<Runner>();
        runner->StartRoutine(runner->Await(std::move(r)));
        // At most 600 frames of 1/60 second, 10 seconds of engine time, so a routine that never
        // finishes fails the test instead of hanging it.
        for (int i = 0; i < 600 && !runner->done; ++i) engine::Engine::RunFrame(1.0 / 60);
        ASSERT_TRUE(runner->done);
    }
};

}  // namespace

TEST_F(PackageBuild, ScenesBecomeBundlesWhoseDeliveryCopiesCarryTheHeader) {
    ASSERT_EQ(Pack(), 0);
    const std::string content = Read("builtin/s.bundle");
    auto bundle = nlohmann::json::parse(content);
    EXPECT_EQ(bundle["scene"], "s.json");
    std::vector<std::string> files;
    for (auto& [name, _] : bundle["files"].items()) files.push_back(name);
    // A json object iterates in key order, so the expected names are sorted and do not follow the
    // order of inclusion.
    EXPECT_EQ(files, (std::vector<std::string>{"inc/leaf.json", "inc/part.json", "s.json"}));
    EXPECT_EQ(Read("delivery/s.bundle"), engine::BundleHeader(content.size()) + content);
    EXPECT_EQ(Read("builtin/news.txt"), "news");
    EXPECT_EQ(Read("delivery/news.txt"), "news");

    auto manifest =
        engine::ReadManifest(Read("delivery/TestScenes_1.json"), Read("delivery/TestScenes_1.sig"),
                             {.package = "TestScenes", .version = "1", .publicKey = publicKey});
    ASSERT_TRUE(manifest) << manifest.error();
    const engine::PackageFile* s = manifest->Find("s.bundle");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->size, content.size());  // the content both copies share
    EXPECT_TRUE(s->HasTag(engine::kBundleTag));
    EXPECT_FALSE(manifest->Find("news.txt")->HasTag(engine::kBundleTag));

    std::string failures;
    bool downloaded = false;
    engine::ContentPackage& pkg = Update(std::make_shared<Offset>(), failures, downloaded);
    EXPECT_TRUE(downloaded) << failures;
    // Kept as delivered, header and all, and read back past it.
    EXPECT_EQ(Read("user/cache/TestScenes/s.bundle"), Read("delivery/s.bundle"));
    EXPECT_EQ(pkg.LoadRawFile("s.bundle").value_or(""), content);
    // The kept file is longer than the size in the manifest by its header, yet it must count as
    // complete and not be fetched again.
    EXPECT_TRUE(pkg.FilesToDownload().empty());

    std::vector<engine::GameObject*> roots;
    nlohmann::json sections;
    std::string error;
    ASSERT_TRUE(pkg.BuildScene("s", roots, sections, error)) << error;
    ASSERT_EQ(roots.size(), 1u);
    // Finding Leaf below Part shows that both levels of includes were resolved when the scene was
    // built from its bundle.
    EXPECT_NE(roots[0]->Find("Part/Leaf"), nullptr);
    // The built roots belong to the caller. The list is emptied as well, so that the later
    // BuildScene calls are not handed deleted pointers.
    for (auto* r : roots) delete r;
    roots.clear();
    EXPECT_FALSE(pkg.BuildScene("absent", roots, sections, error));
    EXPECT_EQ(error, "absent: the package TestScenes has no file absent.bundle");

    // A cached copy whose header is broken afterwards is refused, saying why.
    std::string broken = Read("delivery/s.bundle");
    // Only the first header byte changes; the length and the content stay as delivered, so the
    // refusal can come only from the header.
    broken[0] = 'X';
    Write("user/cache/TestScenes/s.bundle", broken);
    auto reread = pkg.LoadRawFile("s.bundle");
    ASSERT_FALSE(reread);
    EXPECT_NE(reread.error().find("has no bundle header"), std::string::npos) << reread.error();
    EXPECT_FALSE(pkg.BuildScene("s", roots, sections, error));
    EXPECT_NE(error.find("s: the file s.bundle of the package TestScenes"), std::string::npos)
        << error;
}

TEST_F(PackageBuild, ADeliveredBundleWithAWrongOrMissingHeaderFailsClearly) {
    ASSERT_EQ(Pack(), 0);
    const std::string content = Read("builtin/s.bundle");
    std::string otherMagic = Read("delivery/s.bundle");
    otherMagic[3] = '?';
    // Each case pairs a delivered file with a reader offset and a text that the failure message
    // must contain. For content of N bytes behind a 32-byte header, offset 40 would leave only N -
    // 8 bytes, which disagrees with the N in the header.
    struct Case {
        const char* what;
        std::string delivered;
        uint64_t offset;
        std::string error;
    } cases[] = {
        {"no header", content, 32, "the bundle s.bundle has no bundle header"},
        {"another magic", otherMagic, 32, "the bundle s.bundle has no bundle header"},
        {"another size", engine::BundleHeader(content.size() + 1) + content, 32,
         "has a header for " + std::to_string(content.size() + 1) + " bytes"},
        {"a reader at another offset", Read("delivery/s.bundle"), 40, "has a header for"},
        {"an offset too small for a header", Read("delivery/s.bundle"), 8,
         "cannot be read at offset 8"},
    };
    for (const Case& c : cases) {
        Clean();
        // Removes what the previous case downloaded. Otherwise the news.txt check below could pass
        // on an old copy.
        fs::remove_all(dir / "user");
        // Replaces the bundle alone; the signed manifest stays valid, so version and manifest
        // still load and the failure arises in the download itself.
        Write("delivery/s.bundle", c.delivered);
        auto reader = std::make_shared<Offset>();
        reader->offset = c.offset;
        std::string failures;
        // Starts as true so that the check below passes only if Update stored a failure.
        bool downloaded = true;
        Update(reader, failures, downloaded);
        EXPECT_FALSE(downloaded) << c.what;
        EXPECT_NE(failures.find(c.error), std::string::npos) << c.what << ": " << failures;
        EXPECT_FALSE(fs::exists(dir / "user/cache/TestScenes/s.bundle")) << c.what;
        // One refused bundle must not keep the package's other files from being downloaded and
        // kept.
        EXPECT_TRUE(fs::exists(dir / "user/cache/TestScenes/news.txt")) << c.what;
    }
}
