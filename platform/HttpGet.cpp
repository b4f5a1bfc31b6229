/*
 * Runs one blocking libcurl GET and streams the body to the caller's receiver. HttpGet builds a
 * CTransfer that points at the easy handle, the receiver and the result, and passes it to libcurl
 * as write data. OnBodyPart recovers that CTransfer for each part and hands the receiver the part
 * together with AnnouncedLength. When the receiver returns false, OnBodyPart records the stop and
 * libcurl ends with an error. HttpGet then sets bOk from the final curl code, so a stopped
 * transfer is also reported as failed.
 */
#include "platform/HttpGet.h"

#include "platform/CurlEasy.h"

namespace
{

// Also the buffer size asked of libcurl, so it bounds each part that reaches the receiver.
constexpr long kPartSize = 4096;
constexpr long kMaxRedirects = 20;

struct CTransfer
{
    CURL* pCurl;
    const BodyReceiver& receiver;
    HttpGetResult& result;
};

// A failed query or a negative (unknown) length both read as 0, the receiver's sign for unknown.
std::size_t AnnouncedLength(CURL* pCurl)
{
    curl_off_t nLength = -1;
    if (curl_easy_getinfo(pCurl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &nLength) != CURLE_OK || nLength < 0)
        return 0;
    return static_cast<std::size_t>(nLength);
}

size_t OnBodyPart(char* pData, size_t nSize, size_t nCount, void* pContext)
{
    auto& transfer = *static_cast<CTransfer*>(pContext);
    const std::size_t nBytes = nSize * nCount;
    if (!transfer.receiver(std::string_view(pData, nBytes), AnnouncedLength(transfer.pCurl)))
    {
        transfer.result.bStoppedByReceiver = true;
        return 0; // anything short of nBytes makes libcurl end the transfer
    }
    transfer.result.nReceived += nBytes;
    return nBytes;
}

} // namespace

HttpGetResult HttpGet(const std::string& strUrl, const BodyReceiver& receiver, const HttpGetLimits& limits)
{
    HttpGetResult result;
    CCurlEasy curl;
    if (!curl)
    {
        result.strError = "curl_easy_init failed";
        return result;
    }
    CTransfer transfer{curl.Get(), receiver, result};
    CURLcode code = CURLE_OK;
    // Options are set in order until one fails; the remaining calls are skipped, so strError
    // carries that first failing code.
    const auto set = [&](CURLoption option, auto value)
    {
        if (code == CURLE_OK)
            code = curl_easy_setopt(curl.Get(), option, value);
    };
    set(CURLOPT_URL, strUrl.c_str());
    set(CURLOPT_USERAGENT, "Microsoft Internet Explorer");
    set(CURLOPT_HTTPGET, 1L);
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connectTimeout.count()));
    set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stallTimeout.count()));
    set(CURLOPT_BUFFERSIZE, kPartSize);
    set(CURLOPT_NOSIGNAL, 1L); // time-outs without SIGALRM, which a GUI process must not take
    set(CURLOPT_WRITEFUNCTION, &OnBodyPart);
    set(CURLOPT_WRITEDATA, &transfer);
    if (code == CURLE_OK)
        code = curl_easy_perform(curl.Get());
    result.bOk = code == CURLE_OK;
    if (!result.bOk)
        result.strError = curl.ErrorText(code);
    return result;
}
