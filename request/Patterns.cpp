/*
 * Holds the four shared patterns and the rules that turn a group-1 start into text. A title ends
 * at the next double quote, a tag's text ends at the next '<', and a video id is a fixed 32 bytes.
 */
#include "request/Patterns.h"

#include <algorithm>

#include "platform/MessageBox.h"

CRegex g_reTitle;
CRegex g_reVideoId;
CRegex g_reBaseUrl;
CRegex g_reMediaUrl;

namespace
{

constexpr std::size_t kVideoIdLength = 32;

// A start beyond the subject yields an empty string, and a missing stop character takes the rest.
// For example, subject ab"c from 0 with stop '"' gives ab.
std::string TakeUpTo(std::string_view strSubject, std::size_t nStart, char cStop)
{
    const std::string_view strRest = strSubject.substr(std::min(nStart, strSubject.size()));
    return std::string(strRest.substr(0, strRest.find(cStop)));
}

} // namespace

void CompilePatterns()
{
    g_reBaseUrl = CRegex::Compile("<baseURL>(.*)baseURL>");
    g_reTitle = CRegex::Compile("property=\"og.title\".content=\"(.*)\"");
    g_reVideoId = CRegex::Compile("/(.{32})-1");
    g_reMediaUrl = CRegex::Compile("<media url=\"(.*)\"");
    if (!g_reBaseUrl || !g_reTitle || !g_reVideoId)
        ShowMessageBox("pcre_compile failed");
}

std::optional<std::size_t> MatchCapture(const CRegex& pattern, std::string_view strSubject)
{
    return pattern.MatchGroupStart(strSubject);
}

std::string TakeTitle(std::string_view strSubject, std::size_t nStart)
{
    return TakeUpTo(strSubject, nStart, '"');
}

std::string TakeVideoId(std::string_view strSubject, std::size_t nStart)
{
    return std::string(strSubject.substr(std::min(nStart, strSubject.size()), kVideoIdLength));
}

std::string TakeTagText(std::string_view strSubject, std::size_t nStart)
{
    return TakeUpTo(strSubject, nStart, '<');
}
