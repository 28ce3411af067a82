// Timed rewards: the hymn, the corporate party and the video reward.
#include "game/economy/Extensions.hpp"
#include "game/engine/Engine.hpp"
#include "platform/Label.hpp"

namespace velmora {

// The reward lands with the timed rewards; until then the hymn's message alone.
void Engine::HymnListened() {
    if (Comment != nullptr) Extensions::SetLocalizedText(*Comment, "%Гимн%");
}

// The video reward's display lands with the timed rewards.
void Engine::VideoAdsUpdate() {}

}  // namespace velmora
