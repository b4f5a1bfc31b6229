// The whole text path from page bytes and balancer-answer bytes to rtmpdump's argument list: title, id,
// stream address, file name, argument string and its split into arguments.
// Input: a byte of flags, two bytes of page length (little-endian), the page (UTF-8), the answer.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Endpoints.h"
#include "command/CommandLine.h"
#include "command/OutputFileName.h"
#include "command/ToolArgs.h"
#include "fuzz/FuzzCheck.h"
#include "platform/Codepage.h"
#include "request/Patterns.h"

namespace
{

// Save folders that the argument string must carry through unchanged: relative, with non-ASCII
// bytes, with quotes and option-like text, with backslashes, and empty.
constexpr const char* kSavePaths[] = {"download/", "/home/user/\xC2\xE8\xE4\xE5\xEE/",
                                      "/media/my \"films\" --live/", "C:\\Videos\\", ""};

// Rules for a name made from a title: it ends in .flv; it has no slash, NUL, tab, quote or
// backslash; it is at most 255 bytes once turned into UTF-8; and it is never the current or parent
// folder name.
void CheckFileName(const std::string& strName)
{
    FUZZ_CHECK(strName.ends_with(".flv"));
    FUZZ_CHECK(strName.find_first_of(std::string_view("/\0\t\"\\", 5)) == std::string::npos);
    FUZZ_CHECK(Cp1251ToUtf8(strName).size() <= 255);
    FUZZ_CHECK(strName != "." && strName != "..");
}

// The split list starts with --rtmp and ends with the fixed player options, --flv and the output
// path, followed by --live in live mode. At least two arguments come before that tail. Quoting
// every argument again and splitting the result must give back the same list.
void CheckArguments(const std::vector<std::string>& args, const std::string& strOutput, bool bLive)
{
    FUZZ_CHECK(!args.empty() && args.front() == "--rtmp");
    const std::vector<std::string> tail{"--swfUrl",        g_szPlayerUrl, "--flashVer",
                                        "WIN 10,1,102,64", "--flv",       strOutput};
    const std::size_t nTail = tail.size() + (bLive ? 1 : 0);
    FUZZ_CHECK(args.size() >= nTail + 2);
    FUZZ_CHECK(std::equal(tail.begin(), tail.end(), args.end() - static_cast<std::ptrdiff_t>(nTail)));
    FUZZ_CHECK(!bLive || args.back() == "--live");

    std::string strRequoted;
    for (const auto& strArg : args)
        strRequoted += " " + QuoteArgument(strArg, true);
    FUZZ_CHECK(SplitCommandLine(strRequoted) == args);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    static const bool bCompiled = (CompilePatterns(), true);
    (void)bCompiled;
    if (nSize < 3)
        return 0;
    const bool bLive = pData[0] & 1;
    const std::string strSavePath = kSavePaths[(pData[0] >> 1) % std::size(kSavePaths)];
    // The page length is little-endian: bytes 0x10 and 0x01 give 0x0110 = 272. It is capped to the
    // bytes left, and whatever follows the page is the answer.
    const std::size_t nPageLength = std::min<std::size_t>(pData[1] | (pData[2] << 8), nSize - 3);
    const std::string_view strInput(reinterpret_cast<const char*>(pData) + 3, nSize - 3);
    // The page is converted from UTF-8 to Windows-1251 before the patterns see it. The answer is
    // cut at its first NUL.
    const std::string strPage = Utf8ToCp1251(strInput.substr(0, nPageLength));
    std::string strAnswer(strInput.substr(nPageLength));
    strAnswer.resize(std::min(strAnswer.find('\0'), strAnswer.size()));

    std::string strTitle;
    if (const auto nTitle = MatchCapture(g_reTitle, strPage))
        strTitle = TakeTitle(strPage, *nTitle);
    // Without an id match, the default 32-letter id still yields a name, so the naming and
    // argument checks run on every input.
    std::string strVideoId(32, 'a');
    if (const auto nId = MatchCapture(g_reVideoId, strPage))
        strVideoId = TakeVideoId(strPage, *nId);
    std::string strStreamUrl;
    if (const auto nBase = MatchCapture(g_reBaseUrl, strAnswer))
        strStreamUrl = TakeTagText(strAnswer, *nBase);
    if (const auto nMedia = MatchCapture(g_reMediaUrl, strAnswer))
        strStreamUrl += TakeTagText(strAnswer, *nMedia);

    const std::string strName = BuildOutputFileName(strTitle, strVideoId + ".flv");
    // With no title, the name falls back to the id plus .flv, which is 32 + 4 = 36 bytes.
    if (!strTitle.empty())
        CheckFileName(strName);
    else
        FUZZ_CHECK(strName.size() == 36 &&
                   strName.find_first_of(std::string_view("/\0", 2)) == std::string::npos);

    const std::string strArgs = BuildToolArgs(strStreamUrl, strName, strSavePath, bLive);
    // The last argument must be the save path joined with the name, whatever quotes or spaces
    // either one holds.
    CheckArguments(SplitCommandLine(strArgs), strSavePath + strName, bLive);
    return 0;
}
