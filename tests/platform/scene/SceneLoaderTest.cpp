// The scene file: objects, fields of every kind, references, includes, and errors that name the
// file, object, component and field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/widgets/Collider.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "tests/TempFolder.hpp"
#include "tests/platform/scene/SceneTestTypes.hpp"

namespace velmora::test {
namespace {

class SceneFile : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        folder.emplace("velmora-scene");
        dir = folder->Path();
    }
    void TearDown() override { folder.reset(); }
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << text;
    }
    std::optional<velmora::testing::UniqueTempFolder> folder;
    std::filesystem::path dir;
    Scene scene;
};

TEST_F(SceneFile, ReadsObjectsFieldsAndReferencesAcrossIncludedFiles) {
    Write("main.json", R"({
      "include": ["parts/more.json"],
      "objects": [
        { "name": "Root", "position": [1, 2], "scale": {"x": 2, "y": 2, "z": 1},
          "components": [ { "type": "TestProbeChild", "Flag": true, "Count": -4, "Speed": 0.25,
              "Title": "Привет", "Where": [1, 2, 3], "Shade": "ff000080", "Taste": "Bitter",
              "Tastes": ["Sour", 7], "Target": "Hidden", "Caption": "Text", "Bars": ["Bar", null],
              "Pages": ["Hidden", "Text"], "Extra": 9, "Enabled": false } ],
          "children": [
            { "name": "Hidden", "active": false },
            { "name": "Text", "components": [ { "type": "Label", "Text": "[ff0000]x[-]", "Alignment": "Left" } ] } ] } ] })");
    Write("parts/more.json", R"({ "objects": [
        { "name": "Bar", "parent": "Hidden", "components": [ { "type": "Sprite", "SpriteName": "Fill", "FillAmount": 0.5 },
                                                             { "type": "Collider", "Size": [10, 20] } ] } ] })");
    SceneLoader::Load(scene, dir / "main.json");
    SceneObject* root = scene.Find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->LocalPosition, (Vector3{1, 2, 0}));
    EXPECT_EQ(root->LocalScale, (Vector3{2, 2, 1}));
    auto* p = root->GetComponent<ProbeChild>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Flag);
    EXPECT_EQ(p->Count, -4);
    EXPECT_EQ(p->Speed, 0.25f);
    EXPECT_EQ(p->Title, "Привет");
    EXPECT_EQ(p->Where, (Vector3{1, 2, 3}));
    EXPECT_NEAR(p->Shade.a, 128 / 255.0, 1e-6);
    EXPECT_EQ(p->Taste, Flavour::Bitter);
    EXPECT_EQ(p->Tastes, (std::vector<Flavour>{Flavour::Sour, Flavour::Bitter}));
    EXPECT_EQ(p->Target, scene.Find("Hidden"));
    EXPECT_EQ(p->Caption, scene.Find("Text")->GetComponent<Label>());
    ASSERT_EQ(p->Bars.size(), 2u);
    EXPECT_EQ(p->Bars[0]->SpriteName, "Fill");
    EXPECT_EQ(p->Bars[1], nullptr);
    EXPECT_EQ(p->Extra, 9);
    EXPECT_FALSE(p->Enabled);
    EXPECT_FALSE(scene.Find("Hidden")->ActiveSelf());
    EXPECT_EQ(scene.Find("Bar")->Parent(), scene.Find("Hidden"));
    EXPECT_EQ(scene.Find("Bar")->GetComponent<Collider>()->Size, (Vector3{10, 20, 0}));
    EXPECT_EQ(scene.Find("Text")->GetComponent<Label>()->Alignment, TextAlignment::Left);

    // The generic read the scripted host uses.
    const ComponentType* type = ComponentRegistry::Instance().TypeOf(*p);
    FieldValue bars = type->FindField("Bars")->Get(*p);
    EXPECT_TRUE(bars.IsArray);
    EXPECT_EQ(bars.Components.size(), 2u);
    EXPECT_EQ(type->FindField("Taste")->Get(*p).Json, "Bitter");
    EXPECT_TRUE(type->FindField("Taste")->IsEnum);
}

TEST_F(SceneFile, AnErrorNamesTheFileObjectComponentAndField) {
    struct Row {
        const char* name;
        const char* objects;  // the "objects" array of the included file
        const char* object;
        const char* component;
        const char* field;
        const char* reason;  // a part of the reason
    };
    const Row rows[] = {
        {"unknown type", R"([{"name": "A", "components": [{"type": "Nope"}]}])", "A", "Nope", "", "unknown component type"},
        {"unknown field", R"([{"name": "A", "components": [{"type": "TestProbe", "Cuont": 1}]}])", "A", "TestProbe", "Cuont", "unknown field"},
        {"missing object", R"([{"name": "A", "components": [{"type": "TestProbe", "Target": "Ghost"}]}])", "A", "TestProbe", "Target", "no object named \"Ghost\""},
        {"missing component", R"([{"name": "A", "components": [{"type": "TestProbe", "Caption": "A"}]}])", "A", "TestProbe", "Caption", "has no component"},
        {"wrong type", R"([{"name": "A", "components": [{"type": "TestProbe", "Count": "three"}]}])", "A", "TestProbe", "Count", "expected an integer"},
        {"fraction for int", R"([{"name": "A", "components": [{"type": "TestProbe", "Count": 1.5}]}])", "A", "TestProbe", "Count", "expected an integer"},
        {"bad enum", R"([{"name": "A", "components": [{"type": "TestProbe", "Taste": "Salty"}]}])", "A", "TestProbe", "Taste", "unknown name \"Salty\""},
        {"bad element", R"([{"name": "A", "components": [{"type": "TestProbe", "Bars": [null, 3]}]}])", "A", "TestProbe", "Bars", "[1]: expected an object name"},
        {"bad colour", R"([{"name": "A", "components": [{"type": "TestProbe", "Shade": "red"}]}])", "A", "TestProbe", "Shade", "expected a colour"},
        {"duplicate name", R"([{"name": "Main"}])", "Main", "", "", "a second object of this name"},
        {"unknown object key", R"([{"name": "A", "activ": false}])", "A", "", "", "unknown key \"activ\""},
        {"bad position", R"([{"name": "A", "position": [1]}])", "A", "", "position", "expected a vector"},
        {"missing parent", R"([{"name": "A", "parent": "Nowhere"}])", "A", "", "", "no object named \"Nowhere\""},
        {"no type", R"([{"name": "A", "components": [{"Count": 1}]}])", "A", "", "", "needs a \"type\""},
        {"abstract type", R"([{"name": "A", "components": [{"type": "Widget"}]}])", "A", "Widget", "", "cannot be placed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene local;
        Write("main.json", R"({"objects": [{"name": "Main"}], "include": ["part.json"]})");
        Write("part.json", std::string(R"({"objects": )") + row.objects + "}");
        try {
            SceneLoader::Load(local, dir / "main.json");
            ADD_FAILURE() << "loaded";
        } catch (const SceneError& e) {
            EXPECT_EQ(std::filesystem::path(e.File()).filename(), "part.json");
            EXPECT_EQ(e.Object(), row.object);
            EXPECT_EQ(e.Component(), row.component);
            EXPECT_EQ(e.Field(), row.field);
            EXPECT_NE(e.Reason().find(row.reason), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("part.json"), std::string::npos);
        }
    }
}

TEST_F(SceneFile, FileLevelErrorsNameTheFile) {
    struct Row {
        const char* name;
        const char* text;
        const char* reason;
    };
    for (const Row& row : {Row{"not JSON", "{ \"objects\": [ ", "unreadable JSON"},
                           Row{"not an object", "[1, 2]", "one JSON object"},
                           Row{"unknown key", R"({"objets": []})", "unknown key \"objets\""},
                           Row{"self include", R"({"include": ["main.json"]})", "includes itself"},
                           Row{"missing include", R"({"include": ["gone.json"]})", "cannot read the file"}}) {
        SCOPED_TRACE(row.name);
        Scene local;
        Write("main.json", row.text);
        try {
            SceneLoader::Load(local, dir / "main.json");
            ADD_FAILURE() << "loaded";
        } catch (const SceneError& e) {
            EXPECT_NE(e.Reason().find(row.reason), std::string::npos) << e.what();
        }
    }
}

TEST_F(SceneFile, NoHookRunsWhileLoading) {
    std::vector<std::string> journal;
    Recorder::Journal = &journal;
    SceneLoader::LoadText(scene, R"({"objects": [{"name": "R", "components": [{"type": "TestRecorder"}]}]})", dir / "x.json");
    EXPECT_TRUE(journal.empty());
    scene.AwakeAll();
    EXPECT_EQ(journal, (std::vector<std::string>{"R.Awake"}));
    Recorder::Journal = nullptr;
}

}  // namespace
}  // namespace velmora::test
