#pragma once
// A fixture for the project and side-activity tests: a fake clock, an empty profile, a
// localization table of the test's own, a captured debug log, and a scene holding an Engine
// (never woken, so no start-up runs) with a comment line and the buttons and labels the
// activities write. Draws of CRandom are planted through its test hook.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameComponents.hpp"
#include "game/engine/BuyButton.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/CRandom.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "game/ui/GameButton.hpp"
#include "platform/Clock.hpp"
#include "platform/widgets/Collider.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/DebugLog.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/Localization.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/widgets/Sprite.hpp"
#include "tests/ProcessState.hpp"
#include "tests/game/economy/EconomyFixture.hpp"

namespace velmora::testing {

class ActivitiesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents(ComponentRegistry::Instance());  // the names buttons dispatch by
        SetCurrentClock(&Clock);
        SetCurrentLocalization(&Table);
        DebugLog::SetEcho(false);
        DebugLog::SetSink([this](DebugLog::Level, std::string_view line) { DebugLines.emplace_back(line); });
        Profile::SetProfileData({});
        Engine::ClearStaticCaches();
        engine = &scene.CreateObject("Engine").AddComponent<Engine>();
        engine->Comment = &AddLabel("Comment");
    }

    Label& AddLabel(const std::string& name, SceneObject* parent = nullptr) {
        return scene.CreateObject(name, parent).AddComponent<Label>();
    }

    // A button with a collider, enabled, as the scene file makes them.
    template <class T = GameButton>
    T& AddButton(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject& o = scene.CreateObject(name, parent);
        o.AddComponent<Sprite>();
        o.AddComponent<Collider>();
        return o.AddComponent<T>();
    }

    // A project tile as the scene makes it: a holder object with the button and its labels.
    BuyButton& AddProject(Data data, const std::string& name) {
        SceneObject& holder = scene.CreateObject("Project:" + name);
        BuyButton& button = AddButton<BuyButton>("BuyButton:" + name, &holder);
        button.Data = data;
        button.Description = &AddLabel(name + ".Description", &button.Object());
        button.Price = &AddLabel(name + ".Price", &button.Object());
        button.Thief = &AddLabel(name + ".Thief", &button.Object());
        button.Rollback = &AddLabel(name + ".Rollback", &button.Object());
        button.Count = &AddLabel(name + ".Count", &button.Object());
        return button;
    }

    // The next draws of CRandom: each value is the raw 31-bit number a draw takes.
    static void PlantDraws(std::initializer_list<int32_t> raws) {
        std::vector<uint8_t> bytes;
        for (int32_t raw : raws)
            for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(raw >> shift));
        CRandom::SetBufferForTest(bytes);
    }

    static int64_t Now() { return TimeHelper::TimeSecondsUtc(); }
    static Decimal Get(Data data) { return Profile::Get(data); }
    static void Set(Data data, const Decimal& value) { Profile::Set(data, value); }
    static Decimal Dec(std::string_view text) { return Decimal::Parse(text); }

    bool DebugLogHas(std::string_view part) const {
        for (const auto& line : DebugLines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // The comment line without its colour tags.
    std::string CommentText() const { return Label::StripTags(engine->Comment->GetText()); }

    FakeClock Clock{DateTime(2024, 1, 1)};
    MapLocalization Table;
    std::vector<std::string> DebugLines;
    Scene scene;
    Engine* engine = nullptr;

private:
    ProcessState _processState;  // last: it goes first, while what the state points at is still here
};

}  // namespace velmora::testing
