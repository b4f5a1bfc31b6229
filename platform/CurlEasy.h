#pragma once

#include <memory>

#include <curl/curl.h>

// libcurl's global state, set up once at start-up, before any other thread exists.
class CCurlGlobal
{
public:
    CCurlGlobal();
    ~CCurlGlobal();
    CCurlGlobal(const CCurlGlobal&) = delete;
    CCurlGlobal& operator=(const CCurlGlobal&) = delete;

    bool IsReady() const { return m_bReady; }

private:
    bool m_bReady;
};

// The one owner of a curl easy handle and its error buffer.
class CCurlEasy
{
public:
    CCurlEasy();
    CCurlEasy(CCurlEasy&&) noexcept = default;
    CCurlEasy& operator=(CCurlEasy&&) noexcept = default;

    explicit operator bool() const { return m_pCurl != nullptr; }
    CURL* Get() const { return m_pCurl.get(); }
    // What libcurl said of the last failure, or its generic text for the code.
    const char* ErrorText(CURLcode code) const;

private:
    struct CDeleter
    {
        void operator()(CURL* pCurl) const { curl_easy_cleanup(pCurl); }
    };
    std::unique_ptr<CURL, CDeleter> m_pCurl;
    std::unique_ptr<char[]> m_szError; // on the heap, so that a move keeps the address libcurl holds
};
