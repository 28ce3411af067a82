// The captcha that stops unattended tapping.
#include "game/engine/Engine.hpp"

namespace velmora {

// The panel and its question land with the captcha.
void Engine::ShowCaptcha() {}

// Counting taps toward the captcha lands with the captcha.
void Engine::CaptchaInc(int /*value*/) {}

}  // namespace velmora
