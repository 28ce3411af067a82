#pragma once
// The server's settings: every limit it enforces, with its default, read from an optional file
// of `key = value` lines (`#` starts a comment). An unknown key or a bad value is refused at
// start, so a typo never leaves a limit silently at its default.
#include <cstdint>
#include <string>

namespace velmora::server {

struct Settings {
    std::string Listen = "127.0.0.1:8420";
    std::string Database = "sqlite:velmora-services.db";
    int Threads = 8;
    // Connections each instance keeps to the database (0: one a thread).
    int DatabaseConnections = 0;

    int64_t MaxBodyBytes = 1500000;
    int64_t MaxSlotBytes = 1048576;
    int MaxJsonDepth = 16;
    // Time to receive a whole request; a connection that sends nothing for this long is closed.
    int RequestTimeoutSeconds = 10;
    // Behind a reverse proxy at this address, the client's address is the last one it adds to
    // X-Forwarded-For (empty: the peer's address, always).
    std::string TrustedProxy;
    // A database statement taking longer is cancelled and answered 503.
    int DatabaseTimeoutSeconds = 5;

    // Token buckets: a rate of 0 turns that limit off.
    double RateTokenPerSecond = 20;
    double RateTokenBurst = 60;
    double RateAddressPerSecond = 200;
    double RateAddressBurst = 400;
    double RateRegisterPerSecond = 0.2;
    double RateRegisterBurst = 10;

    int MaxSlots = 16;
    int MaxBoards = 64;
    int MaxAchievements = 256;
    int LinkCodeSeconds = 600;
};

// Applies the file's lines over `settings`; false with the reason in `error` on the first bad line.
bool ReadSettingsFile(const std::string& path, Settings& settings, std::string& error);
// The same for text already read (used by the file reader and the tests).
bool ApplySettingsText(const std::string& text, Settings& settings, std::string& error);

}  // namespace velmora::server
