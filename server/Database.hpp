#pragma once
// The database behind the server: SQLite for one machine, PostgreSQL for a deployment, behind
// one small interface. SQL is written once with $1, $2… placeholders and every value is bound,
// never pasted into the text. Results come back as text cells (NULL as nothing).
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora::server {

using Value = std::variant<std::nullptr_t, int64_t, std::string>;
using Cell = std::optional<std::string>;
using Rows = std::vector<std::vector<Cell>>;

struct Result {
    Rows rows;
    int64_t affected = 0;
};

// A failed statement. `lost` tells a connection that is gone (the database restarted or is
// unreachable) from a statement the database refused; a lost connection is thrown away.
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(const std::string& what, bool lost) : std::runtime_error(what), _lost(lost) {}
    bool Lost() const { return _lost; }

private:
    bool _lost;
};

class Connection {
public:
    virtual ~Connection() = default;
    virtual Result Run(std::string_view sql, const std::vector<Value>& params = {}) = 0;
    virtual bool Healthy() const = 0;
    virtual bool IsPostgres() const = 0;
};

// "sqlite:PATH" or "postgresql://…" (also "postgres://…"). Throws DatabaseError.
std::unique_ptr<Connection> Connect(const std::string& url, int statementTimeoutSeconds);
// The URL with any password replaced by "***", for log lines.
std::string RedactUrl(const std::string& url);

// The numbered migrations, applied in order inside one transaction each; a database already at
// the newest version is left alone. Safe when several instances start at once.
// Returns the version reached.
int Migrate(Connection& connection);
int LatestSchemaVersion();

// A fixed number of connections shared by the worker threads. A connection found broken is
// dropped and the next lease opens a new one, so the server reconnects after a database restart.
class ConnectionPool {
public:
    ConnectionPool(std::string url, int size, int statementTimeoutSeconds);

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection)
            : _pool(&pool), _connection(std::move(connection)) {}
        Lease(Lease&& other) noexcept : _pool(other._pool), _connection(std::move(other._connection)) {
            other._pool = nullptr;
        }
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        Connection& operator*() { return *_connection; }
        Connection* operator->() { return _connection.get(); }

    private:
        ConnectionPool* _pool;
        std::unique_ptr<Connection> _connection;
    };

    // Waits for a free connection (at most `wait`); throws DatabaseError when none can be had.
    Lease Acquire(std::chrono::milliseconds wait = std::chrono::milliseconds(5000));

private:
    void Release(std::unique_ptr<Connection> connection);

    std::string _url;
    int _timeout;
    std::mutex _mutex;
    std::condition_variable _cv;
    std::vector<std::unique_ptr<Connection>> _idle;
    int _free;  // leases that may still be handed out (idle or not yet opened)
};

}  // namespace velmora::server
