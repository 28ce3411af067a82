#pragma once
// A fixture for the game-services tests: the controller fixture with a data folder of the
// test's own (unique per process), the local game services over it, the cloud client back to
// a fresh process, and the network time servers pointed at a closed local port (so the
// leaderboard check falls back to the device clock at once) unless a test sets its own.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/services/GamesServicesClient.hpp"
#include "game/state/TimeHelper.hpp"
#include "platform/storage/DataFolder.hpp"
#include "platform/GameServices.hpp"
#include "platform/services/LocalGameServices.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {

class ServicesFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora_services_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Root = pattern;
        DataFolder::SetOverride((Root / "data").string());
        LocalGameServices::SetCloudDirOption("");
        Services = std::make_unique<LocalGameServices>();
        SetCurrentGameServices(Services.get());
        GamesServicesClient::Reset();
        TimeHelper::SetTimeServers({"127.0.0.1:9"});
        TimeHelper::SetTimeoutMilliseconds(300);
    }

    void TearDown() override {
        GameFixture::TearDown();  // the scene goes before the services it calls
        TimeHelper::SetTimeoutMilliseconds(8000);
        std::filesystem::remove_all(Root);
    }

    // A scene with nothing in it, for the client alone: the answers need a frame loop.
    Scene& EmptyScene() { return Load(R"({"objects": []})"); }

    // The debug lines of the client, without its "GamesServicesClient: " prefix.
    std::vector<std::string> ClientLog() const {
        std::vector<std::string> out;
        const std::string prefix = "GamesServicesClient: ";
        for (const std::string& line : DebugLines)
            if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
        return out;
    }

    std::filesystem::path Root;
    std::unique_ptr<LocalGameServices> Services;
};

}  // namespace velmora::testing
