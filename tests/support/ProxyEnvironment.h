#pragma once

#include <string>

// Sets the proxy variables libcurl reads for the lifetime of the object and restores them afterwards.
// With no proxy given, every proxy is switched off, so that loopback tests never leave the machine.
class CProxyEnvironment
{
public:
    explicit CProxyEnvironment(const std::string& strHttpProxy = {});
    ~CProxyEnvironment();
    CProxyEnvironment(const CProxyEnvironment&) = delete;
    CProxyEnvironment& operator=(const CProxyEnvironment&) = delete;

private:
    struct CSaved
    {
        const char* szName;
        bool bWasSet;
        std::string strValue;
    };
    static constexpr const char* kNames[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                             "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
    CSaved m_saved[std::size(kNames)];
};
