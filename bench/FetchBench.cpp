// Fetching and converting pages from a loopback server, beside the bare transfer of the same bytes: kept as
// they came ("bare", the baseline of the ratio) and thrown away as they arrive ("discard").
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/HttpGet.h"
#include "request/PageRetrieval.h"
#include "support/LoopbackHttpServer.h"
#include "support/ProxyEnvironment.h"

namespace
{

using Clock = std::chrono::steady_clock;

// Mostly markup, with Russian text in it, as the service's pages are.
std::string MakePage(std::size_t nBytes)
{
    const std::string strBlock = "<div class=\"item\"><a href=\"/video/0123456789abcdef0123456789abcdef-1/\">"
                                 "Прогулка по парку, часть вторая</a><span>12:34</span></div>\n";
    std::string strPage;
    strPage.reserve(nBytes + strBlock.size());
    // The block is repeated until the page holds at least nBytes, then cut to exactly nBytes,
    // which may split a block or a multibyte character.
    while (strPage.size() < nBytes)
        strPage += strBlock;
    strPage.resize(nBytes);
    return strPage;
}

// Calls fetch nRuns times, timing each call with a steady clock, and returns the middle time in
// milliseconds; odd run counts give an exact median.
template <typename Fetch> double MedianMilliseconds(int nRuns, Fetch fetch)
{
    std::vector<double> times;
    for (int i = 0; i < nRuns; ++i)
    {
        const auto start = Clock::now();
        fetch();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main()
{
    // Kept alive for the whole run, around every transfer below.
    const CProxyEnvironment noProxy;
    struct
    {
        const char* szLabel;
        std::size_t nBytes;
        int nRuns;
    } sizes[] = {{"100 KiB", 100 << 10, 41}, {"1 MiB", 1 << 20, 21}, {"10 MiB", 10 << 20, 7}};

    std::printf("%-8s %10s %10s %12s %13s %12s %8s\n", "page", "fetch ms", "bare ms", "discard ms",
                "fetch ms/MiB", "bare ms/MiB", "ratio");
    double fPerMiB1 = 0;
    double fPerMiB10 = 0;
    for (const auto& size : sizes)
    {
        const std::string strPage = MakePage(size.nBytes);
        // A fresh server for each size answers every request with the whole page.
        CLoopbackHttpServer server([&](const CHttpRequest&, CHttpConnection& connection)
                                   { connection.SendResponse(200, strPage); });
        const std::string strUrl = server.Url("/video/x/");
        // The full path: the transfer inside FetchPage plus its conversion.
        const double fFetch = MedianMilliseconds(size.nRuns,
                                                 [&]
                                                 {
                                                     // A failed fetch is reported but still timed.
                                                     if (!FetchPage(strUrl).bOk)
                                                         std::fprintf(stderr, "fetch failed\n");
                                                 });
        // The same transfer, keeping the bytes as they came instead of converting them.
        const double fBare =
            MedianMilliseconds(size.nRuns,
                               [&]
                               {
                                   std::string strBody;
                                   const auto keep = [&](std::string_view strPart, std::size_t nAnnounced)
                                   {
                                       // Reserves nAnnounced bytes once, before the first part is
                                       // appended.
                                       if (strBody.empty())
                                           strBody.reserve(nAnnounced);
                                       strBody += strPart;
                                       return true;
                                   };
                                   if (!HttpGet(strUrl, keep).bOk)
                                       std::fprintf(stderr, "bare transfer failed\n");
                               });
        const double fDiscard = MedianMilliseconds(
            size.nRuns,
            [&]
            {
                // Parts are dropped as they arrive, leaving only the cost of the transfer.
                if (!HttpGet(strUrl, [](std::string_view, std::size_t) { return true; }).bOk)
                    std::fprintf(stderr, "bare transfer failed\n");
            });
        // The page size in MiB: 100 KiB gives 0.0977, so the per-MiB columns scale small pages up.
        const double fMiB = static_cast<double>(size.nBytes) / (1 << 20);
        std::printf("%-8s %10.2f %10.2f %12.2f %13.2f %12.2f %8.2f\n", size.szLabel, fFetch, fBare, fDiscard,
                    fFetch / fMiB, fBare / fMiB, fFetch / fBare);
        // Only the 1 MiB and 10 MiB fetch times feed the scaling line.
        if (size.nBytes == (1 << 20))
            fPerMiB1 = fFetch;
        if (size.nBytes == (10 << 20))
            fPerMiB10 = fFetch;
    }
    // Example: 4 ms for 1 MiB and 44 ms for 10 MiB print 11.00x, inside the 12x target.
    std::printf("10 MiB page takes %.2fx the time of a 1 MiB page (linear: 10x, target within 12x)\n",
                fPerMiB10 / fPerMiB1);
    return 0;
}
