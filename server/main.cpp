// velmora-services: the game's online services (accounts, saved games, achievements,
// leaderboards) over HTTP, on SQLite or PostgreSQL.
#include <cstdio>
#include <cstring>
#include <string>

#include "server/Database.hpp"
#include "server/HttpServer.hpp"
#include "server/Metrics.hpp"
#include "server/Service.hpp"
#include "server/Settings.hpp"

using namespace velmora::server;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: velmora-services [--listen ADDR:PORT] [--db URL] [--threads N] [--config FILE]\n"
                 "       velmora-services migrate [--db URL] [--config FILE]\n"
                 "URL: sqlite:PATH or postgresql://USER@HOST:PORT/DB\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    bool migrateOnly = false;
    std::string listen, db, threads, config;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        if (arg == "migrate" && i == 1) {
            migrateOnly = true;
        } else if ((arg == "--listen" && value(listen)) || (arg == "--db" && value(db)) ||
                   (arg == "--threads" && value(threads)) || (arg == "--config" && value(config))) {
        } else {
            return Usage();
        }
    }
    std::string error;
    // The file first, then the command line over it.
    if (!config.empty() && !ReadSettingsFile(config, settings, error)) {
        std::fprintf(stderr, "velmora-services: %s: %s\n", config.c_str(), error.c_str());
        return 2;
    }
    std::string overrides;
    if (!listen.empty()) overrides += "listen = " + listen + "\n";
    if (!db.empty()) overrides += "db = " + db + "\n";
    if (!threads.empty()) overrides += "threads = " + threads + "\n";
    if (!ApplySettingsText(overrides, settings, error)) {
        std::fprintf(stderr, "velmora-services: command line: %s\n", error.c_str());
        return 2;
    }
    const std::string where = RedactUrl(settings.Database);
    try {
        auto connection = Connect(settings.Database, settings.DatabaseTimeoutSeconds);
        int version = Migrate(*connection);
        std::fprintf(stderr, "velmora-services: database %s at schema version %d\n", where.c_str(), version);
    } catch (const DatabaseError& e) {
        std::fprintf(stderr, "velmora-services: database %s: %s\n", where.c_str(), e.what());
        return 1;
    }
    if (migrateOnly) return 0;

    Metrics metrics;
    ConnectionPool pool(settings.Database,
                        settings.DatabaseConnections > 0 ? settings.DatabaseConnections : settings.Threads,
                        settings.DatabaseTimeoutSeconds);
    Service service(settings, pool, metrics);
    HttpServer server(settings, service);
    try {
        server.Bind();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora-services: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "velmora-services: listening on %s, %d threads\n", settings.Listen.c_str(), settings.Threads);
    std::fflush(stderr);
    server.Run(true);
    std::fprintf(stderr, "velmora-services: stopped\n");
    return 0;
}
