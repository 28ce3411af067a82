#include "platform/widgets/Sprite.hpp"

#include "platform/scene/FieldTable.hpp"

namespace velmora {

void Sprite::Describe(FieldTable<Sprite>& f) {
    f.Field("SpriteName", &Sprite::SpriteName);
    f.Field("FillAmount", &Sprite::FillAmount);
}

}  // namespace velmora
