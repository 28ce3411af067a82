// The captcha that stops unattended tapping.
#include "game/engine/Engine.hpp"

namespace velmora {

// The panel and its question land with the captcha.
void Engine::ShowCaptcha() {}

}  // namespace velmora
