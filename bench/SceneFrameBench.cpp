// The engine layer's per-frame cost and the scene file's load time: a synthetic screen the size
// of the game's (a few hundred objects with labels, sprites, colliders and running tweens), and
// the game's own scene when it loads.
#include <benchmark/benchmark.h>

#include "game/GameComponents.hpp"
#include "platform/widgets/Collider.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/DebugLog.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/widgets/Sprite.hpp"
#include "platform/widgets/TweenScale.hpp"
#include "platform/widgets/UIRoot.hpp"

namespace {

using namespace velmora;

// A root, `pages` pages of 40 buttons (sprite, collider, label child) each.
void BuildScreen(Scene& scene, int pages) {
    SceneObject& root = scene.CreateObject("UI Root");
    root.AddComponent<UIRoot>();
    for (int p = 0; p < pages; ++p) {
        SceneObject& page = scene.CreateObject("Page" + std::to_string(p), &root);
        for (int b = 0; b < 40; ++b) {
            SceneObject& button = scene.CreateObject("Button" + std::to_string(p) + "_" + std::to_string(b), &page);
            button.LocalPosition = {static_cast<float>(b % 4) * 120, static_cast<float>(b / 4) * 90, 0};
            button.AddComponent<Sprite>().SpriteName = "Button";
            button.AddComponent<Collider>();
            SceneObject& text = scene.CreateObject(button.Name() + "Text", &button);
            text.AddComponent<Label>().Text = "[ffffff]1.2kk[-]";
        }
    }
}

void BM_FrameOfASyntheticScreen(benchmark::State& state) {
    DebugLog::SetEcho(false);
    Scene scene;
    BuildScreen(scene, static_cast<int>(state.range(0)));
    scene.AwakeAll();
    int tick = 0;
    for (auto _ : state) {
        // A press in progress and a few tweens, as during play.
        if (tick % 30 == 0) {
            scene.GetInput().TouchDown(0, {360, 640, 0});
            for (int i = 0; i < 5; ++i) TweenScale::Begin(*scene.Find("Button0_" + std::to_string(i)), 0.05f, {0.9f, 0.9f, 1});
        }
        if (tick % 30 == 2) scene.GetInput().TouchUp(0, {360, 640, 0});
        if (tick % 30 == 0) scene.After(1.0, [] {});
        scene.Frame(1.0 / 30);
        ++tick;
    }
    state.SetLabel(std::to_string(scene.AllObjects().size()) + " objects");
}
BENCHMARK(BM_FrameOfASyntheticScreen)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

// The game's scene: a headless frame of it, when it loads (skipped otherwise).
void BM_FrameOfTheGameScene(benchmark::State& state) {
    DebugLog::SetEcho(false);
    RegisterGameComponents(ComponentRegistry::Instance());
    Scene scene;
    try {
        SceneLoader::Load(scene, std::string(VELMORA_ASSETS_DIR) + "/scene.json");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    scene.AwakeAll();
    for (auto _ : state) scene.Frame(1.0 / 30);
    state.SetLabel(std::to_string(scene.AllObjects().size()) + " objects");
}
BENCHMARK(BM_FrameOfTheGameScene)->Unit(benchmark::kMicrosecond);

void BM_LoadTheGameScene(benchmark::State& state) {
    DebugLog::SetEcho(false);
    RegisterGameComponents(ComponentRegistry::Instance());
    for (auto _ : state) {
        Scene scene;
        try {
            SceneLoader::Load(scene, std::string(VELMORA_ASSETS_DIR) + "/scene.json");
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
    }
}
BENCHMARK(BM_LoadTheGameScene)->Unit(benchmark::kMillisecond);

}  // namespace
