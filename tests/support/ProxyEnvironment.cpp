/*
 * Saves each of the eight proxy variables, with whether it was set, and clears them all. It then
 * sets no_proxy for loopback, and http_proxy when one is given. The destructor puts each variable
 * back or unsets it.
 */
#include "support/ProxyEnvironment.h"

#include <cstdlib>

CProxyEnvironment::CProxyEnvironment(const std::string& strHttpProxy)
{
    for (std::size_t i = 0; i < std::size(kNames); ++i)
    {
        const char* szValue = std::getenv(kNames[i]);
        m_saved[i] = {kNames[i], szValue != nullptr, szValue ? szValue : ""};
        ::unsetenv(kNames[i]);
    }
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    if (!strHttpProxy.empty())
        ::setenv("http_proxy", strHttpProxy.c_str(), 1);
}

CProxyEnvironment::~CProxyEnvironment()
{
    for (const auto& saved : m_saved)
    {
        if (saved.bWasSet)
            ::setenv(saved.szName, saved.strValue.c_str(), 1);
        else
            ::unsetenv(saved.szName);
    }
}
