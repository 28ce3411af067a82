// The window's events as the game sees them: one click is one touch whichever copies SDL makes,
// fingers are touches of their own, the close button and the Android back key are one back key
// with a second of grace, the game's keys reach the scene by name, the wheel and a touchpad's
// swipe turn one page a swipe, and going away and coming back is one pause and one resume.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Scene.hpp"
#include "platform/sdl/SdlInput.hpp"

namespace velmora::test {
namespace {

class PauseJournal : public Component {
public:
    std::vector<std::string>* Journal = nullptr;
    void OnApplicationPause(bool paused) override { Journal->push_back(paused ? "pause" : "resume"); }
};

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = 0;
    } else {
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Window(Uint8 what, Uint32 timestamp = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.timestamp = timestamp;
    return e;
}

SDL_Event Key(SDL_Scancode code, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
}

class SdlInputTest : public ::testing::Test {
protected:
    SdlInputTest() {
        scene.SetScreenSize(400, 800);
        scene.MultiTouch = true;
        scene.CreateObject("App").AddComponent<PauseJournal>().Journal = &journal;
        scene.AwakeAll();
    }
    // The touches of the next frame as "id:phase@x,y".
    std::vector<std::string> NextFrame() {
        Input& input = scene.GetInput();
        input.BeginFrame();
        std::vector<std::string> out;
        for (const Touch& t : input.Touches())
            out.push_back(std::to_string(t.Id) + ":" + std::to_string(static_cast<int>(t.Phase)) + "@" +
                          std::to_string(static_cast<int>(t.Position.x)) + "," + std::to_string(static_cast<int>(t.Position.y)));
        return out;
    }
    Scene scene;
    std::vector<std::string> journal;
    SdlInput input{scene};
};

constexpr int Began = static_cast<int>(TouchPhase::Began);
constexpr int Moved = static_cast<int>(TouchPhase::Moved);
constexpr int Ended = static_cast<int>(TouchPhase::Ended);

TEST_F(SdlInputTest, AClickIsOneTouchEvenWithTheCopiesSdlMakes) {
    input.SetPixelScale(2, 2);  // a high-density window: 2 screen pixels a window coordinate
    // SDL may add a finger copy of the mouse and a mouse copy of a finger; both are dropped.
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    input.Handle(Finger(SDL_FINGERDOWN, 0, 0.05f, 0.05f, SDL_MOUSE_TOUCHID));
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_TOUCH_MOUSEID));
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));  // a second down of the same button
    input.Handle(Mouse(SDL_MOUSEBUTTONUP, 12, 20));
    input.Handle(Finger(SDL_FINGERUP, 0, 0.05f, 0.05f, SDL_MOUSE_TOUCHID));
    input.Handle(Mouse(SDL_MOUSEBUTTONUP, 12, 20, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(NextFrame(), std::vector<std::string>{"0:" + std::to_string(Began) + "@20,40"});
    EXPECT_EQ(NextFrame(), std::vector<std::string>{"0:" + std::to_string(Ended) + "@24,40"});
    EXPECT_TRUE(NextFrame().empty());
}

// A Shift-click or Ctrl-click: the modifier keys held as the button goes down and up travel
// with the touch, so a press knows which it was.
TEST_F(SdlInputTest, AClickCarriesTheModifierKeysHeld) {
    const struct {
        SDL_Keymod held;
        unsigned expected;
    } cases[] = {{KMOD_NONE, NoModifier},   {KMOD_LSHIFT, ShiftModifier}, {KMOD_RCTRL, CtrlModifier},
                 {static_cast<SDL_Keymod>(KMOD_LSHIFT | KMOD_LCTRL), ShiftModifier | CtrlModifier},
                 {KMOD_LALT, NoModifier}};
    for (const auto& c : cases) {
        SDL_SetModState(c.held);
        input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
        NextFrame();
        EXPECT_EQ(scene.GetInput().Modifiers(), c.expected) << c.held;
        SDL_SetModState(KMOD_NONE);
        input.Handle(Mouse(SDL_MOUSEBUTTONUP, 10, 20));
        NextFrame();
        EXPECT_EQ(scene.GetInput().Modifiers(), NoModifier) << "released after the key " << c.held;
    }
}

TEST_F(SdlInputTest, OtherButtonsAreNoTouchAndAMouseMoveIsThePointer) {
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, 0, SDL_BUTTON_RIGHT));
    input.Handle(Mouse(SDL_MOUSEMOTION, 30, 40));
    EXPECT_TRUE(NextFrame().empty());
    EXPECT_EQ(scene.GetInput().PointerPosition(), (Vector3{30, 40, 0}));
    // A drag: the held touch moves, which is what the swipe area follows.
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 30, 40));
    NextFrame();
    input.Handle(Mouse(SDL_MOUSEMOTION, 200, 40));
    EXPECT_EQ(NextFrame(), std::vector<std::string>{"0:" + std::to_string(Moved) + "@200,40"});
    EXPECT_EQ(scene.GetInput().PointerPosition(), (Vector3{200, 40, 0}));
}

TEST_F(SdlInputTest, FingersAreTouchesOfTheirOwnAtScreenPixels) {
    input.Handle(Finger(SDL_FINGERDOWN, 1001, 0.25f, 0.5f));
    input.Handle(Finger(SDL_FINGERDOWN, 2002, 0.75f, 0.25f));
    EXPECT_EQ(NextFrame(), (std::vector<std::string>{"1:" + std::to_string(Began) + "@100,400",
                                                     "2:" + std::to_string(Began) + "@300,200"}));
    input.Handle(Finger(SDL_FINGERUP, 1001, 0.25f, 0.5f));
    input.Handle(Finger(SDL_FINGERMOTION, 2002, 0.5f, 0.25f));
    EXPECT_EQ(NextFrame(), (std::vector<std::string>{"1:" + std::to_string(Ended) + "@100,400",
                                                     "2:" + std::to_string(Moved) + "@200,200"}));
    // A new finger takes the free id.
    input.Handle(Finger(SDL_FINGERDOWN, 3003, 0.1f, 0.1f));
    EXPECT_EQ(NextFrame(), (std::vector<std::string>{"2:" + std::to_string(static_cast<int>(TouchPhase::Stationary)) + "@200,200",
                                                     "1:" + std::to_string(Began) + "@40,80"}));
}

TEST_F(SdlInputTest, WithoutMultiTouchASecondFingerIsRefused) {
    scene.MultiTouch = false;
    input.Handle(Finger(SDL_FINGERDOWN, 1001, 0.25f, 0.5f));
    input.Handle(Finger(SDL_FINGERDOWN, 2002, 0.75f, 0.25f));
    input.Handle(Finger(SDL_FINGERUP, 2002, 0.75f, 0.25f));
    EXPECT_EQ(NextFrame(), std::vector<std::string>{"1:" + std::to_string(Began) + "@100,400"});
    EXPECT_EQ(NextFrame(), std::vector<std::string>{"1:" + std::to_string(static_cast<int>(TouchPhase::Stationary)) + "@100,400"});
}

TEST_F(SdlInputTest, GoingAwayIsOnePauseAndComingBackOneResume) {
    struct Case {
        const char* name;
        std::vector<Uint8> events;
        std::vector<std::string> journal;
    };
    const std::vector<Case> cases{
        {"focus lost and back", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, {"pause", "resume"}},
        // Minimising reports focus, minimise and hide; the resume waits for all three to end.
        {"minimised and restored",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN,
          SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED},
         {"pause", "resume"}},
        {"restored without focus stays paused",
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_RESTORED}, {"pause"}},
        {"focus gained twice", {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_GAINED}, {}},
    };
    for (const Case& c : cases) {
        Scene local;
        local.CreateObject("App").AddComponent<PauseJournal>().Journal = &journal;
        local.AwakeAll();
        SdlInput events(local);
        journal.clear();
        for (Uint8 e : c.events) events.Handle(Window(e));
        EXPECT_EQ(journal, c.journal) << c.name;
    }
}

TEST_F(SdlInputTest, ATouchHeldWhileGoingAwayDoesNotComeBack) {
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    input.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    input.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    input.Handle(Mouse(SDL_MOUSEBUTTONUP, 10, 10));
    EXPECT_TRUE(NextFrame().empty());
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));  // the next click works
    EXPECT_EQ(NextFrame().size(), 1u);
}

TEST_F(SdlInputTest, BackKeysAndTheCloseButtonAreOneBackKeyEach) {
    // Escape is a key of the game's (it asks before quitting), pressed once however long held.
    input.Handle(Key(SDL_SCANCODE_ESCAPE));
    input.Handle(Key(SDL_SCANCODE_ESCAPE, 1));  // a held key repeating is not pressed again
    NextFrame();
    EXPECT_FALSE(scene.GetInput().BackKeyDown());
    EXPECT_EQ(scene.GetInput().KeysDown(), std::vector<std::string>{"Escape"});
    NextFrame();
    EXPECT_TRUE(scene.GetInput().KeysDown().empty());
    input.Handle(Key(SDL_SCANCODE_AC_BACK));
    input.Handle(Key(SDL_SCANCODE_A));
    NextFrame();
    EXPECT_TRUE(scene.GetInput().BackKeyDown());
    EXPECT_TRUE(scene.GetInput().KeysDown().empty());  // A is no key of the game's
    EXPECT_FALSE(input.CloseRequested());
}

TEST_F(SdlInputTest, TheGamesKeysGoToTheSceneByNameAndF11ToTheWindow) {
    const std::pair<SDL_Scancode, std::vector<std::string>> cases[] = {
        {SDL_SCANCODE_SPACE, {"Space"}},     {SDL_SCANCODE_RETURN, {"Return"}}, {SDL_SCANCODE_KP_ENTER, {"Return"}},
        {SDL_SCANCODE_BACKSPACE, {"Backspace"}}, {SDL_SCANCODE_LEFT, {"Left"}}, {SDL_SCANCODE_RIGHT, {"Right"}},
        {SDL_SCANCODE_1, {"1"}},             {SDL_SCANCODE_8, {"8"}},           {SDL_SCANCODE_0, {"0"}},
        {SDL_SCANCODE_KP_7, {"7"}},          {SDL_SCANCODE_KP_0, {"0"}},        {SDL_SCANCODE_UP, {}},
        {SDL_SCANCODE_F11, {}},
    };
    for (const auto& [code, keys] : cases) {
        input.Handle(Key(code));
        NextFrame();
        EXPECT_EQ(scene.GetInput().KeysDown(), keys) << SDL_GetScancodeName(code);
        EXPECT_FALSE(scene.GetInput().BackKeyDown());
    }
    EXPECT_TRUE(input.TakeFullScreenToggle());  // F11, once
    EXPECT_FALSE(input.TakeFullScreenToggle());
    input.Handle(Key(SDL_SCANCODE_F11, 1));
    EXPECT_FALSE(input.TakeFullScreenToggle());
}

SDL_Event Wheel(float x, float y, Uint32 ms, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.which = which;
    e.wheel.timestamp = ms;
    e.wheel.preciseX = x;
    e.wheel.preciseY = y;
    e.wheel.x = static_cast<Sint32>(x);
    e.wheel.y = static_cast<Sint32>(y);
    return e;
}

// Each row a run of wheel events (x, y, milliseconds after the last) and the page keys they make.
TEST_F(SdlInputTest, TheWheelAndATouchpadSwipeTurnOnePageASwipe) {
    struct Step {
        float x, y;
        Uint32 after;
    };
    struct Row {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> keys;
        Uint32 which = 0;
    };
    const Row rows[] = {
        {"a notch down", {{0, -1, 0}}, {"Right"}},
        {"a notch up", {{0, 1, 0}}, {"Left"}},
        {"notches in a quick burst", {{0, -1, 0}, {0, -1, 40}, {0, -1, 40}, {0, -1, 40}}, {"Right"}},
        {"notches with pauses", {{0, -1, 0}, {0, -1, 250}, {0, 1, 250}}, {"Right", "Right", "Left"}},
        {"a long swipe right", {{0.3f, 0, 0}, {0.3f, 0.1f, 15}, {0.3f, 0, 15}, {0.3f, 0, 15}, {0.3f, 0, 15}, {0.3f, 0, 15}, {0.3f, 0, 15}},
         {"Right"}},
        {"a swipe left, slightly up", {{-0.4f, 0.1f, 0}, {-0.4f, 0.1f, 15}, {-0.4f, 0.1f, 15}}, {"Left"}},
        {"a swipe kept going past pauses", {{0.6f, 0, 0}, {0.6f, 0, 150}, {0.6f, 0, 150}, {0.6f, 0, 150}}, {"Right"}},
        {"a stroke short of a notch", {{0.3f, 0, 0}, {0.3f, 0, 15}, {0.3f, 0, 300}}, {}},
        {"a wheel SDL made from a touch", {{0, -1, 0}}, {}, SDL_TOUCH_MOUSEID},
    };
    Uint32 ms = 1000;
    for (const Row& row : rows) {
        ms += 1000;  // rows far apart: each its own swipe
        std::vector<std::string> keys;
        for (const Step& step : row.steps) {
            ms += step.after;
            input.Handle(Wheel(step.x, step.y, ms, row.which));
            NextFrame();
            for (const std::string& key : scene.GetInput().KeysDown()) keys.push_back(key);
        }
        EXPECT_EQ(keys, row.keys) << row.name;
    }
}

TEST_F(SdlInputTest, ACloseTheGameDoesNotAnswerEndsTheRunAfterASecond) {
    input.Handle(Window(SDL_WINDOWEVENT_CLOSE, 5000));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    quit.quit.timestamp = 5001;
    input.Handle(quit);  // SDL reports the last window's close twice
    EXPECT_TRUE(input.CloseRequested());
    NextFrame();
    EXPECT_TRUE(scene.GetInput().BackKeyDown());
    NextFrame();
    EXPECT_FALSE(scene.GetInput().BackKeyDown());
    EXPECT_FALSE(input.ShouldQuit(5000 + SdlInput::CloseGraceMs));
    EXPECT_TRUE(input.ShouldQuit(5001 + SdlInput::CloseGraceMs));
    // A game that quits on the back key ends the run at once.
    SdlInput fresh(scene);
    EXPECT_FALSE(fresh.ShouldQuit(0));
    scene.Quit();
    EXPECT_TRUE(fresh.ShouldQuit(0));
}

TEST_F(SdlInputTest, ResizeAndExposeAreReportedOnce) {
    input.Handle(Window(SDL_WINDOWEVENT_SIZE_CHANGED));
    EXPECT_TRUE(input.TakeResized());
    EXPECT_FALSE(input.TakeResized());
    EXPECT_TRUE(input.TakeExposed());
    EXPECT_FALSE(input.TakeExposed());
    input.Handle(Window(SDL_WINDOWEVENT_EXPOSED));
    EXPECT_FALSE(input.TakeResized());
    EXPECT_TRUE(input.TakeExposed());
}

}  // namespace
}  // namespace velmora::test
