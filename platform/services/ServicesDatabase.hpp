#pragma once
// The local game services' own records in a SQLite file of the data folder: the achievements
// unlocked (with the time of the first unlock) and the best score of each leaderboard (with the
// time it was reached). Every statement takes its values as bound parameters.
#include <cstdint>
#include <map>
#include <string>

#include "runtime/DateTime.hpp"

struct sqlite3;

namespace velmora {

class ServicesDatabase {
public:
    static constexpr const char* FileName = "services.db";

    struct Score {
        int64_t Value = 0;
        DateTime Reached;
    };

    // Opens (or creates) the file; a file that cannot be opened is logged and every call fails.
    explicit ServicesDatabase(std::string path);
    ~ServicesDatabase();
    ServicesDatabase(const ServicesDatabase&) = delete;
    ServicesDatabase& operator=(const ServicesDatabase&) = delete;

    // Marks the achievement unlocked at `when`; an earlier unlock keeps its time. False when not
    // recorded (logged).
    bool Unlock(const std::string& id, DateTime when);
    // Keeps `score` when it beats the best so far. False when not recorded (logged).
    bool ReportScore(const std::string& board, int64_t score, DateTime when);
    std::map<std::string, DateTime> Unlocked() const;
    std::map<std::string, Score> Scores() const;

private:
    bool Fail(const char* step) const;
    std::string _path;
    sqlite3* _db = nullptr;
};

}  // namespace velmora
