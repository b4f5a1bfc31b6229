/*
 * Checks page and balancer fetching against a loopback HTTP server whose handler scripts each
 * reply, including split writes, pauses, short bodies and endless streams. FetchPage converts the
 * body to CP1251 and treats any HTTP status as a page. FetchBalancerAnswer returns raw bytes up to
 * the first 4096 or the first zero byte. Each fixture test holds a default CProxyEnvironment for
 * its duration, and the last test builds one with the server URL to route a made-up host through
 * it. kQuickLimits shortens the timeouts so failure cases end in seconds.
 */
#include "request/PageRetrieval.h"

#include <gtest/gtest.h>

#include "support/LoopbackHttpServer.h"
#include "support/LoopbackPort.h"
#include "support/ProxyEnvironment.h"

namespace
{

using namespace std::chrono_literals;

// Two-second connect and one-second stall timeouts keep the timeout and cut-connection cases
// short; the other limits keep their defaults.
const FetchLimits kQuickLimits = []
{
    FetchLimits limits;
    limits.connectTimeout = 2s;
    limits.stallTimeout = 1s;
    return limits;
}();

std::string ClosedPortUrl()
{
    return "http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()) + "/";
}

class PageRetrievalTest : public testing::Test
{
protected:
    CProxyEnvironment m_noProxy;
};

TEST_F(PageRetrievalTest, PageBodyIsConvertedToCp1251)
{
    struct
    {
        const char* szName;
        std::string strBody;
        std::string strPage;
    } rows[] = {
        {"Cyrillic", "<meta property=\"og:title\" content=\"Прогулка\">",
         "<meta property=\"og:title\" content=\"\xCF\xF0\xEE\xE3\xF3\xEB\xEA\xE0\">"},
        {"Chinese", "x中y", "x?y"},
        {"InvalidUtf8", "a\xFF\xC3z", "a??z"},
        {"Empty", "", ""},
    };
    for (const auto& row : rows)
    {
        // A new server per row gives each row its own handler and request log.
        CLoopbackHttpServer server([&](const CHttpRequest&, CHttpConnection& connection)
                                   { connection.SendResponse(200, row.strBody); });
        const FetchResult result = FetchPage(server.Url("/video/x/"), kQuickLimits);
        EXPECT_TRUE(result.bOk) << row.szName << ": " << result.strError;
        EXPECT_EQ(result.strText, row.strPage) << row.szName;
    }
}

TEST_F(PageRetrievalTest, SendsPlainGet)
{
    CLoopbackHttpServer server([](const CHttpRequest&, CHttpConnection& connection)
                               { connection.SendResponse(200, "ok"); });
    ASSERT_TRUE(FetchPage(server.Url("/video/a/")).bOk);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].strMethod, "GET");
    EXPECT_EQ(requests[0].strTarget, "/video/a/");
    // The fixed User-Agent header, with its CRLF ending, must be among the headers sent.
    EXPECT_NE(requests[0].strHeaders.find("User-Agent: Microsoft Internet Explorer\r\n"), std::string::npos);
}

// The two bytes of one UTF-8 letter arrive in separate writes 100 ms apart, so the conversion must
// wait for the whole letter instead of emitting '?' for each half.
TEST_F(PageRetrievalTest, LetterSplitBetweenTwoWritesIsOneLetter)
{
    const std::string strBody = "a\xD0\x9F"
                                "b"; // "aПb"
    CLoopbackHttpServer server(
        [&](const CHttpRequest&, CHttpConnection& connection)
        {
            connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\n");
            connection.Send(strBody.substr(0, 2));
            connection.Pause(100ms);
            connection.Send(strBody.substr(2));
        });
    const FetchResult result = FetchPage(server.Url("/"), kQuickLimits);
    ASSERT_TRUE(result.bOk) << result.strError;
    EXPECT_EQ(result.strText, "a\xCF"
                              "b");
}

// A 404 still counts as success, and its body is returned as the page.
TEST_F(PageRetrievalTest, ErrorStatusBodyIsThePage)
{
    CLoopbackHttpServer server([](const CHttpRequest&, CHttpConnection& connection)
                               { connection.SendResponse(404, "<h1>Not here</h1>"); });
    const FetchResult result = FetchPage(server.Url("/missing"), kQuickLimits);
    EXPECT_TRUE(result.bOk);
    EXPECT_EQ(result.strText, "<h1>Not here</h1>");
}

// A target shorter than 8 bytes redirects to itself plus 'r', so /r passes six redirects to reach
// /rrrrrrr, seven requests in all.
TEST_F(PageRetrievalTest, FollowsRedirectsWithinLimits)
{
    CLoopbackHttpServer server(
        [](const CHttpRequest& request, CHttpConnection& connection)
        {
            if (request.strTarget == "/loop")
                connection.SendResponse(302, "", "Location: /loop\r\n");
            else if (request.strTarget == "/file")
                connection.SendResponse(302, "", "Location: file:///etc/passwd\r\n");
            else if (request.strTarget.size() < 8)
                connection.SendResponse(301, "", "Location: " + request.strTarget + "r\r\n");
            else
                connection.SendResponse(200, "arrived at " + request.strTarget);
        });
    const FetchResult chain = FetchPage(server.Url("/r"), kQuickLimits);
    EXPECT_TRUE(chain.bOk) << chain.strError;
    EXPECT_EQ(chain.strText, "arrived at /rrrrrrr");

    // /loop redirects to itself without end, so the fetch must give up once its redirect limit is
    // reached.
    EXPECT_FALSE(FetchPage(server.Url("/loop"), kQuickLimits).bOk);
    EXPECT_EQ(server.Requests().size(), 7u + 21u); // the chain, then the first request and 20 redirects

    // A redirect to a file: URL is not followed, and a failed fetch returns no text.
    const FetchResult file = FetchPage(server.Url("/file"), kQuickLimits);
    EXPECT_FALSE(file.bOk);
    EXPECT_TRUE(file.strText.empty());
}

TEST_F(PageRetrievalTest, TransportFailuresAreFailures)
{
    EXPECT_FALSE(FetchPage(ClosedPortUrl(), kQuickLimits).bOk);
    EXPECT_FALSE(FetchBalancerAnswer(ClosedPortUrl(), kQuickLimits).bOk);
    // A blank URL and an ftp URL also fail.
    EXPECT_FALSE(FetchPage("   ", kQuickLimits).bOk);
    EXPECT_FALSE(FetchPage("ftp://127.0.0.1/x", kQuickLimits).bOk);

    // The header promises 10000 bytes but only 5000 arrive before the handler ends, so a short
    // body is a failure and its partial text is dropped.
    CLoopbackHttpServer cut(
        [](const CHttpRequest&, CHttpConnection& connection)
        {
            connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 10000\r\n\r\n");
            connection.Send(std::string(5000, 'x'));
        });
    const FetchResult cutPage = FetchPage(cut.Url("/"), kQuickLimits);
    EXPECT_FALSE(cutPage.bOk);
    EXPECT_TRUE(cutPage.strText.empty());
}

TEST_F(PageRetrievalTest, StalledServerTimesOut)
{
    CLoopbackHttpServer server(
        [](const CHttpRequest&, CHttpConnection& connection)
        {
            connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc");
            // The connection stays open far beyond the stall timeout, so the 20 s bound shows that
            // the one-second stall limit ends the fetch, not the server.
            connection.Pause(30s);
        });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(FetchPage(server.Url("/"), kQuickLimits).bOk);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
}

TEST_F(PageRetrievalTest, PageOverLimitFails)
{
    CLoopbackHttpServer server(
        [](const CHttpRequest&, CHttpConnection& connection)
        {
            connection.Send("HTTP/1.1 200 OK\r\n\r\n"); // no length: streams until the client gives up
            const std::string strPart(65536, 'x');
            // Send reports failure once the client closes, which ends this loop.
            while (connection.Send(strPart))
            {
            }
        });
    FetchLimits limits = kQuickLimits;
    // A 1 MiB cap is used; the error text must name the cause with "larger than".
    limits.nMaxPageBytes = 1 << 20;
    const FetchResult result = FetchPage(server.Url("/"), limits);
    EXPECT_FALSE(result.bOk);
    EXPECT_TRUE(result.strText.empty());
    EXPECT_NE(result.strError.find("larger than"), std::string::npos) << result.strError;
}

// Balancer answers are not converted: UTF-8 bytes come back unchanged, text stops at the first
// zero byte, and only the first 4096 bytes are kept.
TEST_F(PageRetrievalTest, BalancerAnswerIsFirst4096BytesAsReceived)
{
    struct
    {
        const char* szName;
        std::string strBody;
        std::string strAnswer;
    } rows[] = {
        {"Long", std::string(10240, 'a'), std::string(4096, 'a')},
        {"Bytes", "<baseURL>\xD0\x9F</baseURL>", "<baseURL>\xD0\x9F</baseURL>"},
        {"ZeroByte", std::string("ab\0cd", 5), "ab"},
        {"Empty", "", ""},
    };
    for (const auto& row : rows)
    {
        CLoopbackHttpServer server([&](const CHttpRequest&, CHttpConnection& connection)
                                   { connection.SendResponse(200, row.strBody); });
        const FetchResult result = FetchBalancerAnswer(server.Url("/x.f4m"), kQuickLimits);
        EXPECT_TRUE(result.bOk) << row.szName;
        EXPECT_EQ(result.strText, row.strAnswer) << row.szName;
    }
}

// Unlike FetchPage, a body cut short after some bytes still yields those bytes as a success.
TEST_F(PageRetrievalTest, BalancerAnswerCutAfterFirstBytesIsAnswer)
{
    CLoopbackHttpServer server(
        [](const CHttpRequest&, CHttpConnection& connection)
        { connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 10000\r\n\r\n<baseURL>x"); });
    const FetchResult result = FetchBalancerAnswer(server.Url("/x.f4m"), kQuickLimits);
    EXPECT_TRUE(result.bOk);
    EXPECT_EQ(result.strText, "<baseURL>x");
}

// With the proxy pointed at the loopback server, the server receives the full URL as the request
// target, which is the proxy form of an HTTP request.
TEST(PageRetrievalProxyTest, ServiceHostIsReachedThroughHttpProxy)
{
    CLoopbackHttpServer server([](const CHttpRequest& request, CHttpConnection& connection)
                               { connection.SendResponse(200, "answer for " + request.strTarget); });
    const CProxyEnvironment proxy(server.Url(""));
    const std::string strUrl = "http://bl.tarvik.test/0123456789abcdef0123456789abcdef.f4m";
    const FetchResult result = FetchBalancerAnswer(strUrl, kQuickLimits);
    ASSERT_TRUE(result.bOk) << result.strError;
    EXPECT_EQ(result.strText, "answer for " + strUrl);
}

} // namespace
