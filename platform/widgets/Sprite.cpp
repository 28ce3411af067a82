#include "platform/Sprite.hpp"

#include "platform/FieldTable.hpp"

namespace velmora {

void Sprite::Describe(FieldTable<Sprite>& f) {
    f.Field("SpriteName", &Sprite::SpriteName);
    f.Field("FillAmount", &Sprite::FillAmount);
}

}  // namespace velmora
