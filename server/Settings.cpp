#include "server/Settings.hpp"

#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace velmora::server {
namespace {

std::string Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

template <typename T>
bool ParseNumber(const std::string& text, T& out, T min, T max) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return false;
    out = value;
    return true;
}

}  // namespace

bool ApplySettingsText(const std::string& text, Settings& s, std::string& error) {
    using Setter = std::function<bool(const std::string&)>;
    auto integer = [](int& field, int min, int max) {
        return Setter([&field, min, max](const std::string& v) { return ParseNumber(v, field, min, max); });
    };
    auto big = [](int64_t& field, int64_t min, int64_t max) {
        return Setter([&field, min, max](const std::string& v) { return ParseNumber(v, field, min, max); });
    };
    auto real = [](double& field) {
        return Setter([&field](const std::string& v) { return ParseNumber(v, field, 0.0, 1e9); });
    };
    auto word = [](std::string& field) {
        return Setter([&field](const std::string& v) {
            field = v;
            return !v.empty();
        });
    };
    const std::map<std::string, Setter> setters = {
        {"listen", word(s.Listen)},
        {"db", word(s.Database)},
        {"threads", integer(s.Threads, 1, 1024)},
        {"db_connections", integer(s.DatabaseConnections, 0, 1024)},
        {"max_body_bytes", big(s.MaxBodyBytes, 1024, int64_t(1) << 30)},
        {"max_slot_bytes", big(s.MaxSlotBytes, 1, int64_t(1) << 29)},
        {"max_json_depth", integer(s.MaxJsonDepth, 2, 256)},
        {"request_timeout_seconds", integer(s.RequestTimeoutSeconds, 1, 3600)},
        {"trusted_proxy", word(s.TrustedProxy)},
        {"db_timeout_seconds", integer(s.DatabaseTimeoutSeconds, 1, 3600)},
        {"rate_token_per_second", real(s.RateTokenPerSecond)},
        {"rate_token_burst", real(s.RateTokenBurst)},
        {"rate_address_per_second", real(s.RateAddressPerSecond)},
        {"rate_address_burst", real(s.RateAddressBurst)},
        {"rate_register_per_second", real(s.RateRegisterPerSecond)},
        {"rate_register_burst", real(s.RateRegisterBurst)},
        {"max_slots", integer(s.MaxSlots, 0, 100000)},
        {"max_boards", integer(s.MaxBoards, 0, 100000)},
        {"max_achievements", integer(s.MaxAchievements, 0, 100000)},
        {"link_code_seconds", integer(s.LinkCodeSeconds, 10, 86400)},
    };
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        line = Trim(line);
        if (line.empty()) continue;
        size_t equals = line.find('=');
        if (equals == std::string::npos) {
            error = "line " + std::to_string(number) + ": expected key = value";
            return false;
        }
        std::string key = Trim(line.substr(0, equals));
        std::string value = Trim(line.substr(equals + 1));
        auto found = setters.find(key);
        if (found == setters.end()) {
            error = "line " + std::to_string(number) + ": unknown setting '" + key + "'";
            return false;
        }
        if (!found->second(value)) {
            error = "line " + std::to_string(number) + ": bad value for " + key;
            return false;
        }
    }
    return true;
}

bool ReadSettingsFile(const std::string& path, Settings& settings, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (text.str().size() > 1 << 20) {
        error = path + " is too large";
        return false;
    }
    return ApplySettingsText(text.str(), settings, error);
}

}  // namespace velmora::server
