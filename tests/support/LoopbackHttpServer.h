#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct CHttpRequest
{
    std::string strMethod;
    std::string strTarget; // as sent: a path, or an absolute address when the server is used as a proxy
    std::string strHeaders;
};

class CLoopbackHttpServer;

// One accepted connection; a handler writes its answer through it.
class CHttpConnection
{
public:
    CHttpConnection(int fd, CLoopbackHttpServer& server) : m_fd(fd), m_server(server) {}

    bool Send(std::string_view strBytes);
    // A full response with Content-Length.
    bool SendResponse(int nStatus, std::string_view strBody, std::string_view strExtraHeaders = {});
    // Waits, but wakes at once when the server stops; false then.
    bool Pause(std::chrono::milliseconds duration);

private:
    int m_fd;
    CLoopbackHttpServer& m_server;
};

using HttpHandler = std::function<void(const CHttpRequest&, CHttpConnection&)>;

// An HTTP/1.0-style server on 127.0.0.1 and a free port: one request per connection, each connection on a
// thread of its own, the connection closed when the handler returns.
class CLoopbackHttpServer
{
public:
    explicit CLoopbackHttpServer(HttpHandler handler);
    ~CLoopbackHttpServer();
    CLoopbackHttpServer(const CLoopbackHttpServer&) = delete;
    CLoopbackHttpServer& operator=(const CLoopbackHttpServer&) = delete;

    std::uint16_t Port() const { return m_nPort; }
    std::string Url(std::string_view strPath) const;
    std::vector<CHttpRequest> Requests() const;

private:
    friend class CHttpConnection;
    void AcceptLoop();
    void Serve(int fd);

    HttpHandler m_handler;
    int m_listenFd = -1;
    std::uint16_t m_nPort = 0;
    std::atomic<bool> m_bStopping{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    std::vector<CHttpRequest> m_requests;
    std::vector<int> m_openFds;
    std::vector<std::thread> m_threads;
    std::thread m_acceptThread;
};
