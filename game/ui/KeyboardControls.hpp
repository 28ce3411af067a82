#pragma once
// The keyboard of a desktop player, each key a press of the button it stands for, so that it
// passes the same guards as a click (a touch at the button's centre, routed as any touch: a
// disabled or covered button does not answer):
//   Space, Return      the action button's face shown (Return enters the captcha while it is up)
//   Left, Right        the tab of the page before or after the one shown (round the ends); the
//                      mouse wheel and a touchpad swipe come as these (Input::Wheel)
//   1 … 8              the tab of that page, in the tabs' order
//   0 … 9, Backspace   on the captcha: its digit keys; Backspace clears the entry
//   Escape             asks first (QuitQuestion); Escape or Return then is the back key of the
//                      rules, any other key or a touch leaves the question
// A screen over the game holds the keys: while the full-screen ad, the away report or the
// question before progress is replaced is up, Escape presses its close (or no) button (the
// ad's only while it shows one) and no other key reaches the game; the game services' screens answer Escape
// themselves and hold the rest (Input::HeldByOverlay). A video's close button asks before the
// video's end; on that question Escape keeps watching and Return closes the video.
#include <string>
#include <vector>

#include "game/engine/Script.hpp"

namespace velmora {

class ActionButton;
class Engine;
class GameButton;
class SceneObject;
template <class T> class FieldTable;

class KeyboardControls : public Script {
public:
    // The id of the touches a key makes (fingers count up from 1, the mouse is 0).
    static constexpr int KeyTouchId = 1000;

    velmora::Engine* Engine = nullptr;
    velmora::ActionButton* ActionButton = nullptr;
    std::vector<GameButton*> PageButtons;
    std::vector<GameButton*> CaptchaKeys;  // the digits 0 … 9
    GameButton* CaptchaSubmit = nullptr;
    SceneObject* QuitQuestion = nullptr;
    SceneObject* AdScreen = nullptr;  // the full-screen ad, active while one shows
    GameButton* AdClose = nullptr;
    SceneObject* AdSkipQuestion = nullptr;  // "Close the video?", over the ad
    GameButton* AdKeepWatching = nullptr;
    GameButton* AdSkip = nullptr;
    SceneObject* AwayPanel = nullptr;
    GameButton* AwayClose = nullptr;
    SceneObject* ReplacePanel = nullptr;  // the question before a save replaces the progress
    GameButton* ReplaceNo = nullptr;

    void Key(const std::string& name);
    bool Asking() const;

    void Start() override;
    void Update() override;
    static void Describe(FieldTable<KeyboardControls>& f);

private:
    void Press(GameButton* button);
    void Ask(bool asking);
    bool CaptchaUp() const;
    // A screen over the game took the key (acting on it, or on nothing).
    bool Overlay(const std::string& name);
};

}  // namespace velmora
