// Dispatch by name: no argument, a string, an enum by name, base types' tables, unknown names
// and failing handlers.
#include <gtest/gtest.h>

#include "platform/scene/Dispatch.hpp"
#include "tests/platform/scene/SceneTestTypes.hpp"

namespace velmora::test {
namespace {

TEST(Dispatch, CallsTheNamedMethodWithOrWithoutItsArgument) {
    RegisterTestTypes();
    LogCapture log;
    Scene scene;
    ProbeChild& p = scene.CreateObject("P").AddComponent<ProbeChild>();
    struct Row {
        const char* method;
        std::optional<std::string> argument;
        bool called;
        const char* call;  // what the listener saw, "" for nothing
    };
    const Row rows[] = {
        {"Ping", std::nullopt, true, "Ping"},
        {"Ping", "ignored", true, "Ping"},          // an argument to a method without one is dropped
        {"Say", "5", true, "Say 5"},
        {"Say", std::nullopt, false, ""},           // a method that needs its argument gets nothing
        {"Eat", "Bitter", true, "Eat 7"},
        {"Eat", "1", true, "Eat 1"},                // an enum by number
        {"Eat", "Salty", false, ""},
        {"Pong", std::nullopt, true, "Pong"},        // the type's own table
        {"Twice", std::nullopt, true, "Ping"},       // a bound lambda
        {"NoSuchMethod", std::nullopt, false, ""},
        {"ping", std::nullopt, false, ""},           // names are exact
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.method);
        p.Calls.clear();
        EXPECT_EQ(SendMessage(p, row.method, row.argument), row.called);
        EXPECT_EQ(p.Calls.empty() ? "" : p.Calls.front(), std::string(row.call));
    }
    EXPECT_TRUE(log.Contains("no method TestProbeChild.NoSuchMethod on \"P\""));
    EXPECT_TRUE(HasMethod(p, "Ping"));
    EXPECT_FALSE(HasMethod(p, "Nope"));
}

TEST(Dispatch, AThrowingHandlerIsLoggedAndTheCallerGoesOn) {
    RegisterTestTypes();
    LogCapture log;
    Scene scene;
    Probe& p = scene.CreateObject("P").AddComponent<Probe>();
    EXPECT_TRUE(SendMessage(p, "Fail"));
    EXPECT_TRUE(log.Contains("Message Fail of TestProbe on \"P\" failed: handler failed"));
}

TEST(Dispatch, AnUnregisteredListenerIsIgnored) {
    struct Stranger : Component {};
    LogCapture log;
    Scene scene;
    Stranger& s = scene.CreateObject("S").AddComponent<Stranger>();
    EXPECT_FALSE(SendMessage(s, "Ping"));
}

TEST(Registry, RegisteringTwiceIsHarmlessButANameForTwoTypesIsAMistake) {
    RegisterTestTypes();
    RegisterTestTypes();
    auto& r = ComponentRegistry::Instance();
    EXPECT_THROW(r.Register<Recorder>("TestProbe"), std::logic_error);
    EXPECT_THROW(r.Register<Recorder>("AnotherName"), std::logic_error);
    const ComponentType* child = r.Find("TestProbeChild");
    ASSERT_NE(child, nullptr);
    EXPECT_NE(child->FindField("Count"), nullptr);  // the base's fields come along
    EXPECT_EQ(child->AllFields().back()->Name, "Extra");
    EXPECT_NE(r.Find("Label"), nullptr);  // the platform's own types are there
}

}  // namespace
}  // namespace velmora::test
