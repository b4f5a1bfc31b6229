#include "support/LoopbackHttpServer.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

std::string_view StatusText(int nStatus)
{
    switch (nStatus)
    {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        // Any other code gets the placeholder phrase; the number in the status line still carries
        // the status.
        return "Status";
    }
}

// Reads up to the blank line that ends the request head.
std::string ReadRequestHead(int fd)
{
    std::string strHead;
    char buffer[4096];
    // Stops at the blank line, after 64 KiB, or when recv reports close or error. Bytes read past
    // the blank line stay in the result.
    while (strHead.find("\r\n\r\n") == std::string::npos && strHead.size() < 65536)
    {
        const ssize_t nRead = ::recv(fd, buffer, sizeof buffer, 0);
        if (nRead <= 0)
            break;
        strHead.append(buffer, static_cast<std::size_t>(nRead));
    }
    return strHead;
}

CHttpRequest ParseRequest(const std::string& strHead)
{
    CHttpRequest request;
    const std::size_t nLineEnd = strHead.find("\r\n");
    const std::string strLine = strHead.substr(0, nLineEnd);
    const std::size_t nFirst = strLine.find(' ');
    // Example: "GET /a HTTP/1.1" gives nFirst 3 and nSecond 6, so the target is substr(4, 2),
    // "/a". Without a second space, nSecond is npos, the count wraps, and substr takes the rest of
    // the line.
    const std::size_t nSecond = strLine.find(' ', nFirst + 1);
    if (nFirst != std::string::npos)
    {
        request.strMethod = strLine.substr(0, nFirst);
        request.strTarget = strLine.substr(nFirst + 1, nSecond - nFirst - 1);
    }
    if (nLineEnd != std::string::npos)
        request.strHeaders = strHead.substr(nLineEnd + 2);
    return request;
}

} // namespace

bool CHttpConnection::Send(std::string_view strBytes)
{
    while (!strBytes.empty())
    {
        const ssize_t nSent = ::send(m_fd, strBytes.data(), strBytes.size(), MSG_NOSIGNAL);
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE; a signal
        // interruption is retried.
        if (nSent < 0 && errno == EINTR)
            continue;
        if (nSent <= 0)
            return false;
        strBytes.remove_prefix(static_cast<std::size_t>(nSent));
    }
    return true;
}

bool CHttpConnection::SendResponse(int nStatus, std::string_view strBody, std::string_view strExtraHeaders)
{
    std::string strHead =
        "HTTP/1.1 " + std::to_string(nStatus) + " " + std::string(StatusText(nStatus)) + "\r\n";
    // Extra headers must each end in "\r\n" themselves, because only the blank line follows them.
    strHead += "Content-Length: " + std::to_string(strBody.size()) + "\r\nConnection: close\r\n";
    strHead += strExtraHeaders;
    strHead += "\r\n";
    return Send(strHead) && Send(strBody);
}

bool CHttpConnection::Pause(std::chrono::milliseconds duration)
{
    std::unique_lock lock(m_server.m_mutex);
    // The predicate form returns true as soon as stopping is set; negated, true means the whole
    // duration passed.
    return !m_server.m_stopped.wait_for(lock, duration, [&] { return m_server.m_bStopping.load(); });
}

CLoopbackHttpServer::CLoopbackHttpServer(HttpHandler handler) : m_handler(std::move(handler))
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname then reads the chosen port back.
    address.sin_port = 0;
    socklen_t nLength = sizeof address;
    if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listenFd, 64) != 0 ||
        ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &nLength) != 0)
    {
        if (m_listenFd >= 0)
            ::close(m_listenFd);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    m_nPort = ntohs(address.sin_port);
    // The thread starts only after m_nPort is set.
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

CLoopbackHttpServer::~CLoopbackHttpServer()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock so AcceptLoop cannot register a socket after this shutdown pass;
        // shutdown unblocks recv and send in Serve threads.
        m_bStopping = true;
        for (const int fd : m_openFds)
            ::shutdown(fd, SHUT_RDWR);
    }
    m_stopped.notify_all();
    ::shutdown(m_listenFd, SHUT_RDWR);
    // The accept thread is joined first because it is the only code that appends to m_threads.
    m_acceptThread.join();
    for (auto& thread : m_threads)
        thread.join();
    ::close(m_listenFd);
}

std::string CLoopbackHttpServer::Url(std::string_view strPath) const
{
    return "http://127.0.0.1:" + std::to_string(m_nPort) + std::string(strPath);
}

std::vector<CHttpRequest> CLoopbackHttpServer::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void CLoopbackHttpServer::AcceptLoop()
{
    while (!m_bStopping)
    {
        pollfd waiting{m_listenFd, POLLIN, 0};
        // The 100 ms timeout lets the loop re-check m_bStopping.
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard lock(m_mutex);
        // Checked again under the lock: if the destructor has already shut the open sockets, this
        // one would never be shut.
        if (m_bStopping)
        {
            ::close(fd);
            break;
        }
        m_openFds.push_back(fd);
        m_threads.emplace_back([this, fd] { Serve(fd); });
    }
}

void CLoopbackHttpServer::Serve(int fd)
{
    const CHttpRequest request = ParseRequest(ReadRequestHead(fd));
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    }
    CHttpConnection connection(fd, *this);
    // The request is still recorded, but the handler is skipped once stopping.
    if (!m_bStopping)
        m_handler(request, connection);
    std::lock_guard lock(m_mutex);
    // find cannot miss, because AcceptLoop registered fd before starting this thread.
    m_openFds.erase(std::find(m_openFds.begin(), m_openFds.end(), fd));
    ::close(fd);
}
