#include "app/HostTestComponents.hpp"

#include <stdexcept>

#include "game/state/Profile.hpp"
#include "platform/widgets/Collider.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/scene/Dispatch.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/widgets/Sprite.hpp"

namespace velmora {

// Acts on release, and only while the scene still counts a touch. Empty Params are sent as no
// argument, not as an empty string.
void HostButton::OnPress(bool down) {
    if (down || !Enabled || GetScene().GetInput().TouchCount() == 0 || !Listener || Method.empty()) return;
    SendMessage(*Listener, Method, Params.empty() ? std::nullopt : std::optional<std::string>(Params));
}

void HostButton::Describe(FieldTable<HostButton>& f) {
    f.Field("Listener", &HostButton::Listener);
    f.Field("Method", &HostButton::Method);
    f.Field("Params", &HostButton::Params);
}

void HostProbe::Awake() {
    // Probes given another Key skip this, so they do not replace Profile data already in use.
    if (Key == Data::Ремонт_дорог) Profile::Load();  // the first probe loads, as the game's controller does
}

void HostProbe::Start() {
    if (Count) Count->SetText("0");
}

void HostProbe::Update() {
    // The back key saves and quits, as the game does.
    if (GetScene().GetInput().BackKeyDown()) {
        Profile::Save();
        GetScene().Quit();
    }
}

void HostProbe::OnApplicationPause(bool paused) {
    if (paused) Profile::Save();
}

void HostProbe::Inc() {
    ++_count;
    Profile::Inc(Data::Деньги, Decimal(1));
    // The first call shows [ff0000]1[-]: the number is this probe's own count, not the Profile's
    // money.
    if (Count) Count->SetText("[ff0000]" + std::to_string(_count) + "[-]");
}

void HostProbe::Fill(const std::string& amount) {
    // Text that does not start with a number makes std::stof throw.
    if (!Bars.empty() && Bars[0]) Bars[0]->FillAmount = std::stof(amount);
}

void HostProbe::Toggle() {
    if (Panel) Panel->SetActive(!Panel->ActiveSelf());
}

void HostProbe::Boom() { throw std::runtime_error("the probe went boom"); }

void HostProbe::Later() {
    GetScene().After(1.0, [this] {
        // Count is tested when the timer fires, not when it is set.
        if (Count) Count->SetText("later");
    });
}

void HostProbe::DisableButton() {
    if (Button)
        if (auto* c = Button->GetComponent<Collider>()) c->Enabled = false;
}

void HostProbe::Describe(FieldTable<HostProbe>& f) {
    f.Field("Count", &HostProbe::Count);
    f.Field("Bars", &HostProbe::Bars);
    f.Field("Button", &HostProbe::Button);
    f.Field("Panel", &HostProbe::Panel);
    f.Field("Key", &HostProbe::Key);
}

void HostProbe::BindMethods(MethodTable<HostProbe>& m) {
    m.Bind("Inc", &HostProbe::Inc);
    m.Bind("Fill", &HostProbe::Fill);
    m.Bind("Toggle", &HostProbe::Toggle);
    m.Bind("Boom", &HostProbe::Boom);
    m.Bind("Later", &HostProbe::Later);
    m.Bind("DisableButton", &HostProbe::DisableButton);
}

void RegisterHostTestComponents(ComponentRegistry& registry) {
    RegisterEnum<Data>(ParseData, DataName);
    registry.Register<HostButton>("HostButton");
    registry.Register<HostProbe>("HostProbe");
}

}  // namespace velmora
