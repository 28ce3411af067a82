#include "platform/Preferences.hpp"

#include "platform/storage/MemoryPreferences.hpp"

namespace velmora {

namespace {

IPreferences*& CurrentPointer() {
    static IPreferences* current = nullptr;
    return current;
}

IPreferences& DefaultPreferences() {
    static MemoryPreferences preferences;
    return preferences;
}

}  // namespace

IPreferences& CurrentPreferences() {
    IPreferences* current = CurrentPointer();
    return current != nullptr ? *current : DefaultPreferences();
}

void SetCurrentPreferences(IPreferences* preferences) { CurrentPointer() = preferences; }

}  // namespace velmora
