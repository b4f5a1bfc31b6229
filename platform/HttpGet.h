#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

struct HttpGetLimits
{
    std::chrono::seconds connectTimeout{60};
    // A transfer that receives nothing for this long fails.
    std::chrono::seconds stallTimeout{30};
};

struct HttpGetResult
{
    bool bOk = false;
    bool bStoppedByReceiver = false;
    std::size_t nReceived = 0;
    std::string strError;
};

// Receives each part of the body, at most 4096 bytes, with the body's announced length (0 when unknown);
// returning false ends the transfer there.
using BodyReceiver = std::function<bool(std::string_view strPart, std::size_t nAnnounced)>;

// A GET as Tarvik sends it: user agent "Microsoft Internet Explorer", no extra headers, redirects followed
// (20 at most, http and https only), TLS peers verified, proxies from http_proxy, https_proxy and no_proxy.
// The HTTP status is not examined. The address is UTF-8.
HttpGetResult HttpGet(const std::string& strUrl, const BodyReceiver& receiver,
                      const HttpGetLimits& limits = {});
