#pragma once
// Test-only component types and a log capture for the engine-layer tests.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scene/ComponentRegistry.hpp"
#include "platform/DebugLog.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/widgets/Sprite.hpp"

namespace velmora::test {

// Every hook appends "<object>.<hook>" to a shared journal; a hook named in Throw throws.
class Recorder : public Component {
public:
    static inline std::vector<std::string>* Journal = nullptr;
    std::string Throw;

    void Awake() override { Note("Awake"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnPress(bool down) override { Note(down ? "Down" : "Up"); }

private:
    void Note(const std::string& hook) {
        if (Journal) Journal->push_back(Object().Name() + "." + hook);
        if (hook == Throw) throw std::runtime_error("boom in " + hook);
    }
};

enum class Flavour { Sweet = 0, Sour = 1, Bitter = 7 };

// A listener with fields of every kind and methods of every argument form.
class Probe : public Component {
public:
    bool Flag = false;
    int Count = 3;
    float Speed = 1.5f;
    std::string Title = "none";
    Vector3 Where;
    Color Shade;
    Flavour Taste = Flavour::Sweet;
    std::vector<Flavour> Tastes;
    SceneObject* Target = nullptr;
    Label* Caption = nullptr;
    std::vector<Sprite*> Bars;
    std::vector<SceneObject*> Pages;

    std::vector<std::string> Calls;
    void Ping() { Calls.push_back("Ping"); }
    void Say(const std::string& text) { Calls.push_back("Say " + text); }
    void Eat(Flavour f) { Calls.push_back("Eat " + std::to_string(static_cast<int>(f))); }
    void Fail() { throw std::runtime_error("handler failed"); }

    static void Describe(FieldTable<Probe>& f);
    static void BindMethods(MethodTable<Probe>& m);
};

// Inherits the fields and methods of Probe and adds its own.
class ProbeChild : public Probe {
public:
    int Extra = 0;
    void Pong() { Calls.push_back("Pong"); }
    static void Describe(FieldTable<ProbeChild>& f) { f.Field("Extra", &ProbeChild::Extra); }
    static void BindMethods(MethodTable<ProbeChild>& m) { m.Bind("Pong", &ProbeChild::Pong); }
};

inline void Probe::Describe(FieldTable<Probe>& f) {
    f.Field("Flag", &Probe::Flag);
    f.Field("Count", &Probe::Count);
    f.Field("Speed", &Probe::Speed);
    f.Field("Title", &Probe::Title);
    f.Field("Where", &Probe::Where);
    f.Field("Shade", &Probe::Shade);
    f.Field("Taste", &Probe::Taste);
    f.Field("Tastes", &Probe::Tastes);
    f.Field("Target", &Probe::Target);
    f.Field("Caption", &Probe::Caption);
    f.Field("Bars", &Probe::Bars);
    f.Field("Pages", &Probe::Pages);
}

inline void Probe::BindMethods(MethodTable<Probe>& m) {
    m.Bind("Ping", &Probe::Ping);
    m.Bind("Say", &Probe::Say);
    m.Bind("Eat", &Probe::Eat);
    m.Bind("Fail", &Probe::Fail);
    m.Bind("Twice", [](Probe& p) { p.Ping(); p.Ping(); });
}

inline void RegisterTestTypes() {
    RegisterEnum<Flavour>({{"Sweet", Flavour::Sweet}, {"Sour", Flavour::Sour}, {"Bitter", Flavour::Bitter}});
    auto& r = ComponentRegistry::Instance();
    r.Register<Recorder>("TestRecorder");
    r.Register<Probe>("TestProbe");
    r.Register<ProbeChild, Probe>("TestProbeChild");
}

// Collects the debug log while alive (and keeps it off standard error).
class LogCapture {
public:
    LogCapture() {
        DebugLog::SetEcho(false);
        DebugLog::SetSink([this](DebugLog::Level, std::string_view line) { Lines.emplace_back(line); });
    }
    ~LogCapture() {
        DebugLog::SetSink({});
        DebugLog::SetEcho(true);
    }
    bool Contains(std::string_view part) const {
        for (const auto& l : Lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> Lines;
};

}  // namespace velmora::test
