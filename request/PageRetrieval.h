#pragma once

#include <cstddef>
#include <string>

#include "platform/HttpGet.h"

struct FetchResult
{
    bool bOk = false;
    std::string strText; // Windows-1251 for a page; the bytes as received for a balancer answer
    std::string strError;
};

struct FetchLimits : HttpGetLimits
{
    // A page that streams without end would otherwise freeze the window and eat memory for good.
    std::size_t nMaxPageBytes = std::size_t{64} << 20;
};

// The whole page, converted from UTF-8 to Windows-1251. A failed read at any point is a failure.
FetchResult FetchPage(const std::string& strUrl, const FetchLimits& limits = {});

// The answer's first 4096 bytes at most, up to its first zero byte, as received. Only a failure before any
// byte arrived is a failure.
FetchResult FetchBalancerAnswer(const std::string& strUrl, const FetchLimits& limits = {});
