#include "command/ToolArgs.h"

#include <utility>

#include "Endpoints.h"
#include "command/CommandLine.h"
#include "command/TextReplace.h"

namespace
{

constexpr int kSlashesEndingServer = 3;
constexpr int kSlashesEndingApp = 5;

struct CStreamParts
{
    std::string strServer;
    std::string strApp;
    bool bHasApp = false;
    std::string strPlayPath;
};

// One left-to-right scan with the stop rules of the service's stream addresses: the server ends with the
// third '/', the application before "mp4" or with the fifth '/', the play path before a quote and a blank.
CStreamParts SplitStreamUrl(std::string_view strUrl)
{
    const std::size_t n = strUrl.size();
    const auto is = [&](std::size_t i, char c) { return i < n && strUrl[i] == c; };

    CStreamParts parts;
    std::string strPending;
    std::size_t nPos = 0;
    int nSlashes = 0;

    for (; nPos < n; ++nPos)
    {
        strPending += strUrl[nPos];
        if (strUrl[nPos] == '/' && ++nSlashes == kSlashesEndingServer)
        {
            parts.strServer = std::exchange(strPending, {});
            ++nPos;
            break;
        }
    }

    if (!parts.strServer.empty())
    {
        for (; nPos < n; ++nPos)
        {
            strPending += strUrl[nPos];
            if (strUrl[nPos] == '/')
                ++nSlashes;
            const bool bBeforeMp4 = is(nPos + 1, 'm') && is(nPos + 2, 'p') && is(nPos + 3, '4');
            if (bBeforeMp4 || nSlashes == kSlashesEndingApp)
            {
                parts.strApp = std::exchange(strPending, {});
                parts.bHasApp = true;
                ++nPos;
                break;
            }
        }
    }

    if (parts.bHasApp)
    {
        for (; nPos < n; ++nPos)
        {
            strPending += strUrl[nPos];
            if (is(nPos + 1, '"') && is(nPos + 2, ' '))
                break;
        }
    }

    parts.strPlayPath = ReplaceAll(strPending, "&amp;", "&");
    return parts;
}

} // namespace

std::string BuildToolArgs(std::string_view strStreamUrl, std::string_view strFileName,
                          std::string_view strSavePath, bool bLiveMode)
{
    const CStreamParts parts = SplitStreamUrl(strStreamUrl);

    std::string strArgs = " --rtmp ";
    strArgs += QuoteArgument(parts.strServer);
    if (parts.bHasApp)
    {
        strArgs += " --app ";
        strArgs += QuoteArgument(parts.strApp);
    }
    strArgs += " --playpath ";
    strArgs += QuoteArgument(parts.strPlayPath);
    strArgs += " --swfUrl \"";
    strArgs += g_szPlayerUrl;
    strArgs += "\" --flashVer \"WIN 10,1,102,64\" --flv ";
    // Always quoted; the same text as a plain pair of quotes unless the save path itself holds a quote.
    strArgs += QuoteArgument(std::string(strSavePath) + std::string(strFileName), true);
    if (bLiveMode)
        strArgs += " --live ";
    return strArgs;
}
