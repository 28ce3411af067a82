#include <utility>  // Asio of Boost 1.74 uses std::exchange without including it

#include "server/HttpServer.hpp"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cstdio>
#include <stdexcept>

namespace velmora::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

class Session;

struct HttpServer::Impl {
    const Settings& settings;
    Service& service;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    asio::signal_set signals{io};
    std::atomic<bool> stopping{false};
    std::mutex sessionsMutex;
    std::set<std::weak_ptr<Session>, std::owner_less<std::weak_ptr<Session>>> sessions;

    Impl(const Settings& s, Service& svc) : settings(s), service(svc) {}
    void Accept();
    void Stop();
};

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(HttpServer::Impl& server, tcp::socket socket) : _server(server), _stream(std::move(socket)) {
        beast::error_code ec;
        auto peer = _stream.socket().remote_endpoint(ec);
        _peer = ec ? "unknown" : peer.address().to_string();
    }

    void Start() { Read(); }

    // Called on this session's strand when the server stops: an idle connection is closed,
    // one with a request in flight finishes it first.
    void CloseIfIdle() {
        if (!_handling) {
            beast::error_code ec;
            _stream.socket().shutdown(tcp::socket::shutdown_both, ec);
            _stream.close();
        }
    }
    asio::any_io_executor Executor() { return _stream.get_executor(); }

private:
    void Read() {
        _parser.emplace();
        _parser->body_limit(uint64_t(_server.settings.MaxBodyBytes));
        _parser->header_limit(16 * 1024);
        _stream.expires_after(std::chrono::seconds(_server.settings.RequestTimeoutSeconds));
        http::async_read(_stream, _buffer, *_parser,
                         [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        if (ec == http::error::end_of_stream || ec == asio::error::operation_aborted || ec == asio::error::eof)
            return Close();
        if (ec == http::error::body_limit) {
            return Send(Fail(413, "payload_too_large",
                             "the body is larger than " + std::to_string(_server.settings.MaxBodyBytes) + " bytes"),
                        false, 11);
        }
        if (ec == beast::error::timeout) {
            if (_parser->got_some()) return Send(Fail(408, "timeout", "the request did not arrive in time"), false, 11);
            return Close();
        }
        if (ec) {
            if (_parser->got_some()) return Send(Fail(400, "bad_request", "malformed HTTP request"), false, 11);
            return Close();
        }
        _handling = true;
        auto& message = _parser->get();
        Request request;
        request.method = std::string(message.method_string());
        request.target = std::string(message.target());
        request.authorization = std::string(message[http::field::authorization]);
        request.body = std::move(message.body());
        request.address = _peer;
        const std::string& proxy = _server.settings.TrustedProxy;
        if (!proxy.empty() && _peer == proxy) {
            std::string forwarded(message["X-Forwarded-For"]);
            size_t comma = forwarded.rfind(',');
            std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
            while (!last.empty() && last.front() == ' ') last.erase(0, 1);
            while (!last.empty() && last.back() == ' ') last.pop_back();
            if (!last.empty()) request.address = last;
        }
        Response response = _server.service.Handle(request);
        Send(std::move(response), message.keep_alive() && !_server.stopping, message.version());
    }

    Response Fail(int status, const std::string& code, const std::string& message) {
        return _server.service.Error(status, code, message, "unparsed");
    }

    void Send(Response response, bool keepAlive, unsigned version) {
        auto answer = std::make_shared<http::response<http::string_body>>(http::status(response.status), version);
        answer->set(http::field::server, "velmora-services");
        answer->set(http::field::content_type, response.contentType);
        if (response.retryAfter > 0) answer->set(http::field::retry_after, std::to_string(response.retryAfter));
        answer->keep_alive(keepAlive);
        answer->body() = std::move(response.body);
        answer->prepare_payload();
        _stream.expires_after(std::chrono::seconds(_server.settings.RequestTimeoutSeconds));
        http::async_write(_stream, *answer, [self = shared_from_this(), answer, keepAlive](beast::error_code ec, size_t) {
            self->_handling = false;
            if (ec || !keepAlive || self->_server.stopping) return self->Close();
            self->Read();
        });
    }

    void Close() {
        beast::error_code ec;
        _stream.socket().shutdown(tcp::socket::shutdown_send, ec);
        _stream.close();
    }

    HttpServer::Impl& _server;
    beast::tcp_stream _stream;
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    std::string _peer;
    bool _handling = false;
};

void HttpServer::Impl::Accept() {
    acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
        if (stopping) return;
        if (ec) {
            std::fprintf(stderr, "velmora-services: accept: %s\n", ec.message().c_str());
        } else {
            auto session = std::make_shared<Session>(*this, std::move(socket));
            {
                std::lock_guard lock(sessionsMutex);
                for (auto it = sessions.begin(); it != sessions.end();) it = it->expired() ? sessions.erase(it) : std::next(it);
                sessions.insert(session);
            }
            session->Start();
        }
        Accept();
    });
}

void HttpServer::Impl::Stop() {
    if (stopping.exchange(true)) return;
    asio::post(io, [this] {
        beast::error_code ec;
        acceptor.close(ec);
        signals.cancel(ec);
        std::lock_guard lock(sessionsMutex);
        for (const auto& weak : sessions)
            if (auto session = weak.lock()) asio::post(session->Executor(), [session] { session->CloseIfIdle(); });
    });
}

HttpServer::HttpServer(const Settings& settings, Service& service) : _impl(std::make_unique<Impl>(settings, service)) {}
HttpServer::~HttpServer() = default;

void HttpServer::Bind() {
    const std::string& listen = _impl->settings.Listen;
    size_t colon = listen.rfind(':');
    if (colon == std::string::npos) throw std::runtime_error("--listen wants ADDR:PORT, got " + listen);
    std::string host = listen.substr(0, colon);
    if (host.size() > 1 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    beast::error_code ec;
    auto address = asio::ip::make_address(host, ec);
    if (ec) throw std::runtime_error("--listen: not an address: " + host);
    unsigned long port = 0;
    try {
        port = std::stoul(listen.substr(colon + 1));
    } catch (const std::exception&) {
        port = 65536;
    }
    if (port > 65535) throw std::runtime_error("--listen: not a port: " + listen.substr(colon + 1));
    tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    auto& acceptor = _impl->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) throw std::runtime_error("cannot listen on " + listen + ": " + ec.message());
}

unsigned short HttpServer::Port() const { return _impl->acceptor.local_endpoint().port(); }

void HttpServer::Run(bool handleSignals) {
    if (handleSignals) {
        _impl->signals.add(SIGTERM);
        _impl->signals.add(SIGINT);
        _impl->signals.async_wait([this](beast::error_code ec, int) {
            if (!ec) Stop();
        });
    }
    _impl->Accept();
    std::vector<std::thread> threads;
    for (int i = 1; i < _impl->settings.Threads; ++i) threads.emplace_back([this] { _impl->io.run(); });
    _impl->io.run();
    for (auto& t : threads) t.join();
}

void HttpServer::Stop() { _impl->Stop(); }

}  // namespace velmora::server
