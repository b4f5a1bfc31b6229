/*
 * Fetches over HttpGet in two ways that differ in what they keep. FetchPage streams the body
 * through a UTF-8 to Windows-1251 converter and stops once the running byte count passes
 * nMaxPageBytes. It discards all text on any failure. FetchBalancerAnswer keeps the raw first 4096
 * bytes and counts a failure only when nothing arrived.
 */
#include "request/PageRetrieval.h"

#include <algorithm>

#include "platform/Codepage.h"

namespace
{

constexpr std::size_t kAnswerSize = 4096;

} // namespace

FetchResult FetchPage(const std::string& strUrl, const FetchLimits& limits)
{
    FetchResult result;
    CUtf8ToCp1251 converter;
    std::size_t nBytes = 0;
    const HttpGetResult get = HttpGet(
        Cp1251ToUtf8(strUrl),
        [&](std::string_view strPart, std::size_t nAnnounced)
        {
            // The first part reserves the announced size, clamped to the limit, so an unknown
            // length (0) reserves nothing.
            if (nBytes == 0)
                result.strText.reserve(std::min(nAnnounced, limits.nMaxPageBytes));
            nBytes += strPart.size();
            if (nBytes > limits.nMaxPageBytes)
                return false;
            converter.Feed(strPart, result.strText);
            return true;
        },
        limits);
    if (!get.bOk)
    {
        result.strText.clear();
        result.strError = get.bStoppedByReceiver
                              ? "the page is larger than " + std::to_string(limits.nMaxPageBytes) + " bytes"
                              : get.strError;
        return result;
    }
    converter.Finish(result.strText);
    result.bOk = true;
    return result;
}

FetchResult FetchBalancerAnswer(const std::string& strUrl, const FetchLimits& limits)
{
    FetchResult result;
    const HttpGetResult get = HttpGet(
        Cp1251ToUtf8(strUrl),
        [&](std::string_view strPart, std::size_t)
        {
            // Appends only what still fits. Once 4096 bytes are held the receiver returns false
            // and HttpGet reports a failure, which bOk below still accepts because text arrived.
            result.strText.append(strPart.substr(0, kAnswerSize - result.strText.size()));
            return result.strText.size() < kAnswerSize;
        },
        limits);
    result.bOk = get.bOk || !result.strText.empty();
    if (!result.bOk)
        result.strError = get.strError;
    if (const std::size_t nZero = result.strText.find('\0'); nZero != std::string::npos)
        result.strText.resize(nZero);
    return result;
}
