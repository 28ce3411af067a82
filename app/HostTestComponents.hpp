#pragma once
// Component types for the scripted host's own tests (tests/scenes/host.json). They are
// registered only with --test-components, so the game's scene can never use them.
#include <string>
#include <vector>

#include "game/state/Data.hpp"
#include "platform/scene/Component.hpp"

namespace velmora {

class ComponentRegistry;
class Label;
class Sprite;
template <class T> class FieldTable;
template <class T> class MethodTable;

// Sends Method (with Params when not empty) to Listener when a touch lifts from it.
class HostButton : public Component {
public:
    Component* Listener = nullptr;
    std::string Method;
    std::string Params;

    void OnPress(bool down) override;
    static void Describe(FieldTable<HostButton>& f);
};

// A listener with references of every kind the host reads, and methods the scripts call.
class HostProbe : public Component {
public:
    Label* Count = nullptr;
    std::vector<Sprite*> Bars;
    HostButton* Button = nullptr;
    SceneObject* Panel = nullptr;
    Data Key = Data::Ремонт_дорог;

    void Inc();
    void Fill(const std::string& amount);
    void Toggle();
    void Boom();
    void Later();
    void DisableButton();
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    static void Describe(FieldTable<HostProbe>& f);
    static void BindMethods(MethodTable<HostProbe>& m);

private:
    int _count = 0;
};

void RegisterHostTestComponents(ComponentRegistry& registry);

}  // namespace velmora
