/*
 * Supplies the game's timestamps from the current clock and, on request, the time from an NTP
 * server. NetworkTimeUtc walks the configured servers and hands each to QueryServer, which sends
 * one UDP request and turns the reply into a DateTime through ReadNtpAnswer and FromNtpTimestamp.
 * A failure on that path is thrown, which moves the walk on to the next server; after the last one
 * the device clock answers. Servers and timeout live in one shared settings object that the
 * setters change.
 */
#include "game/state/TimeHelper.hpp"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/Clock.hpp"
#include "platform/DebugLog.hpp"

namespace velmora {

namespace {

struct Settings {
    std::vector<std::string> Servers{"pool.ntp.org", "time.google.com"};
    int TimeoutMs = 8000;
};

// Built on the first call and returned by reference, so a setter's change is seen by the next
// query.
Settings& CurrentSettings() {
    static Settings settings;
    return settings;
}

// 1900-01-01 00:00:00, the NTP epoch.
constexpr int64_t NtpEpochTicks = 599266080000000000;

// Closes the socket on every way out of the query.
class Socket {
public:
    explicit Socket(int fd) : _fd(fd) {}
    ~Socket() {
        if (_fd >= 0) close(_fd);
    }
    // Two copies would close the same descriptor twice.
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Fd() const { return _fd; }

private:
    int _fd;
};

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

void SplitHostPort(const std::string& server, std::string& host, std::string& port) {
    host = server;
    port = "123";
    size_t colon = server.rfind(':');
    if (colon == std::string::npos) return;
    host = server.substr(0, colon);
    port = server.substr(colon + 1);
    // The order of the checks matters: stoi runs only on one to five digits, so it can neither
    // throw nor overflow. "host:99999" gets as far as the range check and is refused there.
    if (host.empty() || port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos || std::stoi(port) == 0 ||
        std::stoi(port) > 65535) {
        Fail("bad server setting \"" + server + "\"");
    }
}

DateTime QueryServer(const std::string& server, int timeoutMs) {
    std::string host, port;
    SplitHostPort(server, host, port);

    addrinfo hints{};
    // IPv4 only, which makes the address found fit the sockaddr_in it is copied into.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    if (rc != 0 || found == nullptr) Fail("cannot resolve " + host + ": " + gai_strerror(rc));
    sockaddr_in address{};
    std::memcpy(&address, found->ai_addr, sizeof(address));
    freeaddrinfo(found);

    Socket socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP));
    if (socket.Fd() < 0) Fail(std::string("socket: ") + std::strerror(errno));
    timeval timeout{};
    // Split because tv_usec must stay below one million: 1500 ms becomes 1 s and 500000 us.
    timeout.tv_sec = timeoutMs / 1000;
    timeout.tv_usec = (timeoutMs % 1000) * 1000;
    if (setsockopt(socket.Fd(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0 ||
        setsockopt(socket.Fd(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout)) != 0) {
        Fail(std::string("setsockopt: ") + std::strerror(errno));
    }
    // On a UDP socket this sends nothing; it fixes the peer, so send and recv need no address and
    // datagrams from other senders are not delivered.
    if (connect(socket.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        Fail(std::string("connect: ") + std::strerror(errno));
    }

    // Leap indicator 0, version 3, mode 3 (client); everything else zero.
    std::array<uint8_t, 48> packet{};
    packet[0] = 0x1B;
    if (send(socket.Fd(), packet.data(), packet.size(), 0) != static_cast<ssize_t>(packet.size())) {
        Fail(std::string("send: ") + std::strerror(errno));
    }
    ssize_t received;
    // A signal that interrupts the wait is no failure, so the receive is repeated; a timeout sets
    // another errno and ends the loop.
    do {
        received = recv(socket.Fd(), packet.data(), packet.size(), 0);
    } while (received < 0 && errno == EINTR);
    if (received < 0) Fail(std::string("receive: ") + std::strerror(errno));
    // The received length goes along because the buffer is the request's own: after a short answer
    // its tail still holds request bytes.
    return TimeHelper::ReadNtpAnswer(std::span<const uint8_t>(packet.data(), static_cast<size_t>(received)));
}

}  // namespace

DateTime TimeHelper::ReadNtpAnswer(std::span<const uint8_t> packet) {
    // A short answer would leave the timestamp unread, and a zero one is a server that has no
    // time to give (not synchronised, or refusing): neither is the true time.
    if (packet.size() < 48) Fail("short answer of " + std::to_string(packet.size()) + " bytes");
    auto be32 = [&](size_t at) {
        return (uint32_t{packet[at]} << 24) | (uint32_t{packet[at + 1]} << 16) |
               (uint32_t{packet[at + 2]} << 8) | uint32_t{packet[at + 3]};
    };
    uint32_t seconds = be32(40);
    uint32_t fraction = be32(44);
    if (seconds == 0 && fraction == 0) Fail("answer without a transmit time");
    return TimeHelper::FromNtpTimestamp(seconds, fraction);
}

int64_t TimeHelper::ToSeconds(DateTime time) { return time.Ticks() / TimeSpan::TicksPerSecond; }

int64_t TimeHelper::TimeSecondsUtc() { return ToSeconds(CurrentClock().UtcNow()); }

DateTime TimeHelper::FromNtpTimestamp(uint32_t seconds, uint32_t fraction) {
    // The 32-bit seconds wrap in February 2036; a count that would lie before 1968 belongs to
    // the next era, as no server answers with such a date.
    uint64_t fullSeconds = seconds;
    // Seconds 0 thus counts as 2^32 seconds after 1900, in 2036, while 0x80000000 stays as it is
    // and falls in January 1968.
    if (seconds < 0x80000000u) fullSeconds += 0x100000000ull;
    // The fraction is widened to 64 bits because the product can exceed 32; 0x80000000 gives 500
    // ms, and what is below a millisecond is dropped.
    uint64_t milliseconds = fullSeconds * 1000 + ((uint64_t{fraction} * 1000) >> 32);
    return DateTime(NtpEpochTicks + static_cast<int64_t>(milliseconds) * TimeSpan::TicksPerMillisecond);
}

DateTime TimeHelper::NetworkTimeUtc() {
    const Settings& settings = CurrentSettings();
    for (const std::string& server : settings.Servers) {
        try {
            return QueryServer(server, settings.TimeoutMs);
        } catch (const std::exception& e) {
            DebugLog::Warning("Network time from " + server + " failed: " + e.what());
        }
    }
    return CurrentClock().UtcNow();
}

void TimeHelper::SetTimeServers(std::vector<std::string> servers) {
    CurrentSettings().Servers = std::move(servers);
}

const std::vector<std::string>& TimeHelper::TimeServers() { return CurrentSettings().Servers; }

void TimeHelper::SetTimeoutMilliseconds(int milliseconds) {
    // A socket timeout of zero means waiting without limit, so zero and negative values become 1
    // ms.
    CurrentSettings().TimeoutMs = milliseconds > 0 ? milliseconds : 1;
}

}  // namespace velmora
