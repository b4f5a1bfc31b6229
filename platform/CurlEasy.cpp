/*
 * Wraps libcurl's global setup and one easy handle. The error buffer is registered when the handle
 * is made, and if that fails the handle is dropped, so the object tests false. ErrorText prefers
 * the buffer's text and falls back to curl_easy_strerror.
 */
#include "platform/CurlEasy.h"

CCurlGlobal::CCurlGlobal() : m_bReady(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {}

CCurlGlobal::~CCurlGlobal()
{
    if (m_bReady)
        curl_global_cleanup();
}

CCurlEasy::CCurlEasy() : m_pCurl(curl_easy_init()), m_szError(std::make_unique<char[]>(CURL_ERROR_SIZE))
{
    if (m_pCurl && curl_easy_setopt(m_pCurl.get(), CURLOPT_ERRORBUFFER, m_szError.get()) != CURLE_OK)
        m_pCurl.reset();
}

const char* CCurlEasy::ErrorText(CURLcode code) const
{
    return m_szError[0] != '\0' ? m_szError.get() : curl_easy_strerror(code);
}
