/*
 * Checks how scene text becomes objects and how the manager swaps scenes. The loader builds nodes,
 * includes, component fields and references from files, plain text or bundles; the manager puts
 * the resulting roots in place, at once, at the end of a frame or through an async load. A load
 * that fails must leave the current scene standing and an error that says where the fault lies.
 * Tests that call the loader directly get the roots themselves and must delete them or hand them
 * to a scene.
 */
#include "engine/scene/scene.h"

#include <nlohmann/json.hpp>

#include "engine/scene/fields.h"
#include "engine/scene/scene_bundle.h"
#include "engine/scene/scene_load_events.h"
#include "engine/scene/scene_loader.h"
#include "test_support.h"

using namespace engine;

namespace {

struct Holder : Component {
    float speed = 1;
    std::string label;
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> templates;
    Ref<Holder> holder;
    // The names given here are the keys scene text uses and the ones errors quote, as in
    // "Holder.speed: expected a number". Between them the fields cover a number, a string,
    // references to an object and to a component, and a list of references.
    static void Describe(TypeBuilder<Holder>& b) {
        b.Field("speed", &Holder::speed)
            .Field("label", &Holder::label)
            .Field("target", &Holder::target)
            .Field("templates", &Holder::templates)
            .Field("holder", &Holder::holder);
    }
};

struct SceneTest : enginetest::EngineTest {
    void SetUp() override {
        EngineTest::SetUp();
        // Scene text names components by type, and a type that is not registered fails the load
        // with "unknown component type".
        Components::Register<Holder>();
        SceneManager::SetSceneFolder(GAME_TEST_DATA "/scenes");
    }
};

}  // namespace

TEST_F(SceneTest, LoadsNodesIncludesFieldsRefsAndRects) {
    // Being static, it can be written by the handler without a capture, and it still exists should
    // the handler run after this test.
    static int marker = 0;
    SceneLoader::RegisterSection("marker", [](const nlohmann::json& j, const std::string&) {
        marker = j["value"].get<int>();
    });
    ASSERT_TRUE(SceneManager::LoadScene("main")) << SceneManager::lastError();
    GameObject* panel = Find("Canvas/PanelA");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf());  // a template stays inactive
    EXPECT_EQ(panel->transform().anchoredPosition(), Vec2(10, 20));
    auto* h = Find("Managers")->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_FLOAT_EQ(h->speed, 2.5f);
    EXPECT_EQ(h->label, "hi");
    EXPECT_EQ(h->target.get(), Find("Canvas/PanelA/body"));
    ASSERT_EQ(h->templates.size(), 2u);
    EXPECT_EQ(h->templates[0].get(), panel);
    // An entry that points at nothing keeps its place in the list as a null reference, so the size
    // stays two.
    EXPECT_FALSE(h->templates[1]);
    // This reference names a component, and here it leads back to the one that holds it.
    EXPECT_EQ(h->holder.get(), h);
    EXPECT_EQ(Find("Canvas/PanelA/close")->GetComponent<Holder>()->target.get(),
              Find("Canvas/PanelA/body/label"));
    EXPECT_EQ(marker, 7);

    // A top-anchored bar keeps its distance from the top edge whatever the height.
    GameObject* top = Find("Canvas/Top");
    // The local position counts from the middle of the canvas, so the top edge is at half the
    // height: 1166.5 - 10 = 1156.5 here, and 960 - 10 = 950 once the canvas is 1920 high.
    EXPECT_FLOAT_EQ(top->transform().localPosition().y, 2333 / 2.f - 10);
    Find("Canvas")->transform().sizeDelta = {1080, 1920};
    EXPECT_FLOAT_EQ(top->transform().localPosition().y, 1920 / 2.f - 10);
    // Stretched over the canvas, this rect is 40 smaller on each axis: 1080 - 40 by 1920 - 40.
    EXPECT_EQ(Find("Canvas/Full")->transform().rectSize(), Vec2(1040, 1880));
}

TEST_F(SceneTest, ErrorsNameTheFileAndNodePathAndKeepTheCurrentScene) {
    // A good scene is loaded first so that each failure below has something it could wrongly
    // remove.
    ASSERT_TRUE(SceneManager::LoadScene("other"));
    struct Case {
        const char* scene;
        const char* expected;
    } cases[] = {
        {"bad_field", "bad_field.json: Canvas/Pop/Btn: Holder.speed: expected a number"},
        {"bad_ref", "bad_ref.json: A: Holder: no object at \"A/missing\""},
        {"bad_type", "bad_type.json: A/B: unknown component type NoSuchThing"},
        {"bad_json", "bad_json.json: malformed JSON"},
        {"deep_include",
         "deep_include.json: Root: included file prefabs/deep_node.json: malformed JSON: nested "
         "deeper than 512 levels"},
        {"absent", "absent.json: cannot read the scene file"},
    };
    for (auto& c : cases) {
        EXPECT_FALSE(SceneManager::LoadScene(c.scene));
        // The text is searched for, not compared whole, so a message may say more than the part
        // listed.
        EXPECT_NE(SceneManager::lastError().find(c.expected), std::string::npos)
            << c.scene << ": " << SceneManager::lastError();
        // The load would have replaced the scene, so finding this root shows that nothing is torn
        // down before the new scene has been built.
        EXPECT_NE(Find("OtherRoot"), nullptr) << c.scene;
    }
}

TEST_F(SceneTest, DeepSceneFilesEndInAnErrorAndNeverOverflowTheStack) {
    // Each level opens an object and an array, so n levels nest 2n + 1 deep with the outer
    // bracket. 200 levels make 401, within the parser's 512, and reach the separate limit on
    // nodes; 60 levels make 121 and build; 5000 stop at the parser.
    auto nested = [](int levels) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) {
            open += R"({"name": "n", "children": [)";
            close += "]}";
        }
        return "[" + open + close + "]";
    };
    // The brackets stand where a string belongs, yet the error expected is the one about depth:
    // the limit also guards values that are not nodes.
    auto deepField = [](int levels) {
        return R"([{"name": "A", "components": [{"type": "Holder", "label": )" +
               std::string(levels, '[') + std::string(levels, ']') + "}]}]";
    };
    struct Case {
        const char* what;
        std::string text;
        const char* error;  // nullptr: the scene builds
    } cases[] = {
        {"5000 levels of children", nested(5000), "nested deeper than 512 levels"},
        {"5000 levels in a field", deepField(5000), "nested deeper than 512 levels"},
        {"more nodes deep than a scene has", nested(200), "nodes nest too deep"},
        {"a deep but sound scene", nested(60), nullptr},
    };
    for (const Case& c : cases) {
        std::vector<GameObject*> roots;
        nlohmann::json sections;
        std::string error;
        bool built = SceneLoader::BuildText(c.text, "deep.json", roots, sections, error);
        EXPECT_EQ(built, c.error == nullptr) << c.what << ": " << error;
        if (c.error) {
            // Searching backwards from position zero can only match at the start, so this tests
            // that the message begins with the file name.
            EXPECT_EQ(error.rfind("deep.json: ", 0), 0u) << c.what << ": " << error;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
            // On failure no roots are handed back, so the caller has nothing half-built to free.
            EXPECT_TRUE(roots.empty()) << c.what;
        }
        // BuildText places the objects in no scene; whoever asked for them owns them.
        for (auto* r : roots) delete r;
    }
}

// A scene bundle carries the scene and its includes; a source set on the manager
// takes the place of the scene folder until the scenes are cleared.
TEST_F(SceneTest, BundledScenesBuildAsTheirFilesAndNeedNothingFromTheFolder) {
    auto bundle = WriteSceneBundle(GAME_TEST_DATA "/scenes/main.json", GAME_TEST_DATA "/scenes");
    ASSERT_TRUE(bundle) << bundle.error();
    // Counts calls to the source, which tells later whether a scene came from the bundle or from
    // the folder.
    int served = 0;
    // The source refers to the bundle and the counter by reference, so both must live as long as
    // it can be called; the Shutdown further down removes it while they still exist.
    SceneManager::SetSceneSource([&](const std::string& name, std::vector<GameObject*>& roots,
                                     nlohmann::json& sections, std::string& error) {
        ++served;
        return SceneLoader::BuildBundle(*bundle, name + ".bundle", roots, sections, error);
    });
    // Nothing under the folder is read: the bundle holds the include.
    SceneManager::SetSceneFolder("/nonexistent");
    auto load = SceneManager::LoadSceneAsync("main");
    Frames(2);
    // A failed async load is also marked done, so both flags are needed to know that it worked.
    ASSERT_TRUE(load->isDone && !load->failed) << load->error;
    EXPECT_EQ(served, 1);
    EXPECT_EQ(Find("Managers")->GetComponent<Holder>()->target.get(), Find("Canvas/PanelA/body"));
    EXPECT_NE(Find("Canvas/PanelA/close"), nullptr);

    struct Case {
        const char* what;
        std::string text;
        const char* error;
    } cases[] = {
        {"an include left out",
         R"({"scene": "s.json", "files": {"s.json": [{"name": "A", "children": [{"include": "p.json"}]}]}})",
         "s.bundle: s.json: A: the bundle holds no file p.json"},
        {"no scene named", R"({"files": {}})", "a scene bundle names its scene"},
        {"the scene missing", R"({"scene": "s.json", "files": {}})", "holds its files"},
        {"not JSON", "{", "s.bundle: malformed JSON"},
    };
    for (const Case& c : cases) {
        std::vector<GameObject*> roots;
        nlohmann::json sections;
        std::string error;
        // The errors lead from the bundle to the file inside it and then to the node, as in
        // "s.bundle: s.json: A:".
        EXPECT_FALSE(SceneLoader::BuildBundle(c.text, "s.bundle", roots, sections, error))
            << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(roots.empty()) << c.what;
    }
    // A scene that cannot be read gives an empty result, not a bundle without content.
    EXPECT_FALSE(WriteSceneBundle(GAME_TEST_DATA "/scenes/absent.json", GAME_TEST_DATA "/scenes"));

    // Cleared scenes take the folder again.
    Engine::Shutdown();
    // Shutdown removed the source, but the folder was last set to a path that does not exist, so
    // it has to be set again.
    SceneManager::SetSceneFolder(GAME_TEST_DATA "/scenes");
    ASSERT_TRUE(SceneManager::LoadScene("other")) << SceneManager::lastError();
    // Still one: the second scene was read from the folder and the old source was not asked.
    EXPECT_EQ(served, 1);
}

TEST_F(SceneTest, InstantiateCopiesNestedChildrenAndPointsInnerRefsAtTheCopy) {
    ASSERT_TRUE(SceneManager::LoadScene("main"));
    GameObject* tmpl = Find("Canvas/PanelA");
    GameObject* canvas = Find("Canvas");
    GameObject* copy = Instantiate(tmpl, canvas);
    // The template is inactive, so its copy has to be switched on before use.
    copy->SetActive(true);
    ASSERT_EQ(copy->parent(), canvas);
    auto* closeHolder = copy->Find("close")->GetComponent<Holder>();
    // Both ends of this reference lie inside the copied subtree, so the copy must point at its own
    // label and not at the template's.
    EXPECT_EQ(closeHolder->target.get(), copy->Find("body/label"));
    EXPECT_NE(closeHolder->target.get(), tmpl->Find("body/label"));
    // References that leave the copied subtree stay as they were.
    auto* mgr = Find("Managers");
    GameObject* mgrCopy = Instantiate(mgr);
    auto* hc = mgrCopy->GetComponent<Holder>();
    // The target is outside the copied object and stays shared, while the holder reference, which
    // led to the original itself, now leads to the copy.
    EXPECT_EQ(hc->target.get(), Find("Canvas/PanelA/body"));
    EXPECT_EQ(hc->holder.get(), hc);
    EXPECT_FLOAT_EQ(hc->speed, 2.5f);
}

// A component may start switched off; its copies start switched off too.
TEST_F(SceneTest, ComponentsCanStartDisabled) {
    std::vector<GameObject*> roots;
    nlohmann::json sections;
    std::string error;
    ASSERT_TRUE(SceneLoader::BuildText(
        R"([{"name": "A", "components": [{"type": "Holder", "enabled": false, "speed": 3}]}])",
        "enabled.json", roots, sections, error))
        << error;
    // The built roots belong to no scene yet; adding them to the active one lets Find reach them
    // and passes them to the scene.
    for (auto* r : roots) SceneManager::AddRoot(SceneManager::ActiveScene(), r);
    auto* holder = Find("A")->GetComponent<Holder>();
    EXPECT_FALSE(holder->enabled());
    EXPECT_FLOAT_EQ(holder->speed, 3);
    EXPECT_FALSE(Instantiate(Find("A"))->GetComponent<Holder>()->enabled());
    EXPECT_FALSE(SceneLoader::BuildText(R"([{"name": "B", "components": [{"type": "Holder",
        "enabled": "no"}]}])",
                                        "enabled.json", roots, sections, error));
    // A string is not converted to a flag; the load fails and names the node, the component and
    // the field.
    EXPECT_NE(error.find("B: Holder.enabled: expected true or false"), std::string::npos) << error;
}

TEST_F(SceneTest, SingleLoadReplacesSceneObjectsButKeepsSurvivors) {
    ASSERT_TRUE(SceneManager::LoadScene("main"));
    // The same scene is loaded again, so a lookup by name would find the new object. Only a Ref to
    // the old one can show that it was replaced.
    Ref<GameObject> managers(Find("Managers"));
    GameObject* keep = GameObject::Create("Keeper");
    DontDestroyOnLoad(keep);
    ASSERT_TRUE(SceneManager::LoadScene("main"));
    EXPECT_FALSE(managers);
    EXPECT_NE(Find("Managers"), nullptr);
    EXPECT_EQ(Find("Keeper"), keep);
    ASSERT_TRUE(SceneManager::LoadScene("other", LoadMode::Additive));
    // An additive load leaves the objects of the first scene in place, and unloading by name
    // removes only the added one's.
    EXPECT_NE(Find("Managers"), nullptr);
    EXPECT_NE(Find("OtherRoot"), nullptr);
    SceneManager::UnloadScene("other");
    EXPECT_EQ(Find("OtherRoot"), nullptr);
}

TEST_F(SceneTest, AsyncLoadHoldsActivationAndReportsProgress) {
    std::vector<std::string> completed;
    auto note = [&](const AsyncLoad& done) {
        // The scene pointer can be null, so it is checked before the name is read.
        completed.push_back(done.scene ? done.scene->name : "(none)");
        // Called with the scene in place.
        EXPECT_NE(Find("OtherRoot"), nullptr);
    };
    auto op = SceneManager::LoadSceneAsync("other");
    // This has to be set before the next frame, which could otherwise put the scene in place.
    op->allowSceneActivation = false;
    WhenSceneLoaded(op, note);
    Frames(3);
    // The load is held at 0.9 until activation is allowed; the rest comes with the frame that puts
    // the scene in place.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(Find("OtherRoot"), nullptr);
    EXPECT_TRUE(completed.empty());
    op->allowSceneActivation = true;
    Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.f);
    EXPECT_NE(Find("OtherRoot"), nullptr);
    EXPECT_EQ(completed, std::vector<std::string>{"other"});

    auto bad = SceneManager::LoadSceneAsync("bad_json");
    WhenSceneLoaded(bad, note);
    Frame();
    EXPECT_TRUE(bad->isDone);
    EXPECT_TRUE(bad->failed);
    // The failed load was a replacing one, yet the scene loaded before it is still there.
    EXPECT_NE(Find("OtherRoot"), nullptr);
    EXPECT_EQ(completed.size(), 1u);  // a failed load is no completion
    WhenSceneLoaded(op, note);        // a load already in place: at once
    // op finished long ago, so the callback runs inside the call, with no frame needed.
    EXPECT_EQ(completed.size(), 2u);
}

TEST_F(SceneTest, LoadRequestedDuringAFrameHappensAtItsEnd) {
    ASSERT_TRUE(SceneManager::LoadScene("other"));
    struct Loader : Component {
        // The load would destroy the very object whose Update is running, so within a frame it is
        // put off to the end. One Frame() is then enough to see the new scene.
        void Update() override { SceneManager::LoadScene("main"); }
    };
    Find("OtherRoot")->AddComponent<Loader>();
    Frame();
    EXPECT_EQ(Find("OtherRoot"), nullptr);
    EXPECT_NE(Find("Managers"), nullptr);
}
