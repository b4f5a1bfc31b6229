/*
 * Checks how a stream URL becomes the argument string for the download tool and how that string
 * splits back into arguments under Windows quoting rules. BuildToolArgs splits the URL into
 * server, app and play path and replaces &amp; with & in the play path only. It then appends fixed
 * player, Flash version and output arguments, and live mode adds --live last. Each expected string
 * is also run through SplitCommandLine, so both the text and the arguments it yields are checked.
 * QuoteArgument is checked to round-trip through the splitter.
 */
#include "command/ToolArgs.h"

#include <gtest/gtest.h>

#include "Endpoints.h"
#include "command/CommandLine.h"

namespace
{

using Args = std::vector<std::string>;

// Every built string has this fixed middle between the connection pieces and the quoted output
// path.
const std::string kTail =
    std::string(" --swfUrl \"") + g_szPlayerUrl + "\" --flashVer \"WIN 10,1,102,64\" --flv ";

Args FixedArgs(const std::string& strOutput)
{
    return {"--swfUrl", g_szPlayerUrl, "--flashVer", "WIN 10,1,102,64", "--flv", strOutput};
}

Args Concat(Args head, const Args& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The URL ends at the first quote followed by a blank, and the app stops just before the
// lower-case "mp4:". In the play path &amp; becomes &, so "e=1&amp;s=2" yields "e=1&s=2".
TEST(ToolArgsTest, WorkedExample)
{
    const std::string strUrl =
        "rtmp://streamhost/vod/_definst_mp4:clips/ab/cd.mp4?e=1&amp;s=2\" bitrate=\"800\"/>\n  ";
    const std::string strArgs = BuildToolArgs(strUrl, "Hello_World.flv", "download/", false);
    EXPECT_EQ(strArgs,
              " --rtmp rtmp://streamhost/ --app vod/_definst_ --playpath mp4:clips/ab/cd.mp4?e=1&s=2" +
                  kTail + "\"download/Hello_World.flv\"");
    EXPECT_EQ(SplitCommandLine(strArgs), Concat({"--rtmp", "rtmp://streamhost/", "--app", "vod/_definst_",
                                                 "--playpath", "mp4:clips/ab/cd.mp4?e=1&s=2"},
                                                FixedArgs("download/Hello_World.flv")));
}

TEST(ToolArgsTest, LiveModeEndsWithSwitch)
{
    // Live mode only appends --live after the output path; everything before it is built as usual.
    const std::string strArgs = BuildToolArgs("rtmp://h/live/stream\" x", "a.flv", "/tmp/", true);
    EXPECT_TRUE(strArgs.ends_with("\"/tmp/a.flv\" --live ")) << strArgs;
    EXPECT_EQ(SplitCommandLine(strArgs).back(), "--live");
}

// One row of the split table; szName also names the generated test.
struct CSplitCase
{
    const char* szName;
    std::string strUrl;
    std::string strConnection; // the string's pieces before " --swfUrl"
    Args connection;           // the arguments they yield
};

// gtest prints a failing parameter through PrintTo, so only the row name appears instead of the
// raw bytes.
void PrintTo(const CSplitCase& row, std::ostream* pStream)
{
    *pStream << row.szName;
}

class StreamUrlSplitTest : public testing::TestWithParam<CSplitCase>
{
};

TEST_P(StreamUrlSplitTest, GivesPiecesAndArguments)
{
    const auto& row = GetParam();
    const std::string strArgs = BuildToolArgs(row.strUrl, "x.flv", "download/", false);
    EXPECT_EQ(strArgs, row.strConnection + kTail + "\"download/x.flv\"");
    EXPECT_EQ(SplitCommandLine(strArgs), Concat(row.connection, FixedArgs("download/x.flv")));
}

// The server runs through the third '/'. The app runs through the fifth '/', or stops just before
// a lower-case "mp4:" when that comes first, and the play path takes the rest. With no app end the
// --app pair is left out, and with no third '/' the server is empty and the whole URL becomes the
// play path. Pieces with blanks, quotes or line breaks are quoted so they split back whole. &amp;
// is replaced in one pass, so "&amp;amp;" becomes "&amp;".
INSTANTIATE_TEST_SUITE_P(
    Rows, StreamUrlSplitTest,
    testing::Values(
        CSplitCase{"FifthSlashAndMp4Coincide",
                   "rtmp://streamhost/vod/_definst_/mp4:clips/a.mp4?e=1&amp;s=2\" x=\"y\"",
                   " --rtmp rtmp://streamhost/ --app vod/_definst_/ --playpath mp4:clips/a.mp4?e=1&s=2",
                   {"--rtmp", "rtmp://streamhost/", "--app", "vod/_definst_/", "--playpath",
                    "mp4:clips/a.mp4?e=1&s=2"}},
        CSplitCase{"AppBeforeMp4",
                   "rtmp://streamhost/vod/mp4:clips/x.mp4\" ",
                   " --rtmp rtmp://streamhost/ --app vod/ --playpath mp4:clips/x.mp4",
                   {"--rtmp", "rtmp://streamhost/", "--app", "vod/", "--playpath", "mp4:clips/x.mp4"}},
        CSplitCase{"FifthSlash",
                   "rtmp://streamhost/vod/clips/x.flv\" ",
                   " --rtmp rtmp://streamhost/ --app vod/clips/ --playpath x.flv",
                   {"--rtmp", "rtmp://streamhost/", "--app", "vod/clips/", "--playpath", "x.flv"}},
        CSplitCase{"NoReplacementInApp",
                   "rtmp://h/a&amp;b/c/d\" ",
                   " --rtmp rtmp://h/ --app a&amp;b/c/ --playpath d",
                   {"--rtmp", "rtmp://h/", "--app", "a&amp;b/c/", "--playpath", "d"}},
        CSplitCase{"OnePassReplacement",
                   "rtmp://streamhost/vod/mp4:x&amp;amp;y\" ",
                   " --rtmp rtmp://streamhost/ --app vod/ --playpath mp4:x&amp;y",
                   {"--rtmp", "rtmp://streamhost/", "--app", "vod/", "--playpath", "mp4:x&amp;y"}},
        CSplitCase{"QuoteWithoutBlank",
                   "rtmp://streamhost/vod/mp4:x.mp4\"/>\n",
                   " --rtmp rtmp://streamhost/ --app vod/ --playpath \"mp4:x.mp4\\\"/>\n\"",
                   {"--rtmp", "rtmp://streamhost/", "--app", "vod/", "--playpath", "mp4:x.mp4\"/>\n"}},
        CSplitCase{"Mp4RightAfterServer",
                   "rtmp://streamhost/mp4:x",
                   " --rtmp rtmp://streamhost/ --playpath mp4:x",
                   {"--rtmp", "rtmp://streamhost/", "--playpath", "mp4:x"}},
        CSplitCase{"NoAppEnd",
                   "rtmp://streamhost/vod",
                   " --rtmp rtmp://streamhost/ --playpath vod",
                   {"--rtmp", "rtmp://streamhost/", "--playpath", "vod"}},
        CSplitCase{"ServerOnly",
                   "rtmp://streamhost/",
                   " --rtmp rtmp://streamhost/ --playpath ",
                   {"--rtmp", "rtmp://streamhost/", "--playpath"}},
        CSplitCase{"TwoSlashes",
                   "rtmp://streamhost",
                   " --rtmp  --playpath rtmp://streamhost",
                   {"--rtmp", "--playpath", "rtmp://streamhost"}},
        CSplitCase{"Empty", "", " --rtmp  --playpath ", {"--rtmp", "--playpath"}},
        CSplitCase{"UpperCaseMp4",
                   "rtmp://h/vod/MP4:a/b\" ",
                   " --rtmp rtmp://h/ --app vod/MP4:a/ --playpath b",
                   {"--rtmp", "rtmp://h/", "--app", "vod/MP4:a/", "--playpath", "b"}},
        CSplitCase{"BlankInServer",
                   "rtmp://a b/c/d/e\" ",
                   " --rtmp \"rtmp://a b/\" --app c/d/ --playpath e",
                   {"--rtmp", "rtmp://a b/", "--app", "c/d/", "--playpath", "e"}},
        CSplitCase{"BackslashBeforeQuote",
                   "rtmp://h/a/b/x\\\"c",
                   " --rtmp rtmp://h/ --app a/b/ --playpath \"x\\\\\\\"c\"",
                   {"--rtmp", "rtmp://h/", "--app", "a/b/", "--playpath", "x\\\"c"}}),
    [](const auto& info) { return std::string(info.param.szName); });

// The quotes and the embedded --live stay inside one quoted output argument. That gives 10
// arguments: 4 connection arguments, with no app since "a/b" has no fifth '/', plus 6 fixed ones.
TEST(ToolArgsTest, SavePathWithQuoteStaysOneArgument)
{
    const Args args =
        SplitCommandLine(BuildToolArgs("rtmp://h/a/b", "x.flv", "/media/my \"films\" --live/", false));
    EXPECT_EQ(args.back(), "/media/my \"films\" --live/x.flv");
    EXPECT_EQ(args.size(), 10u);
}

// Blanks and tabs separate arguments, and backslashes are literal unless they come before a quote.
// There each pair gives one backslash and an odd one escapes the quote. "" inside quotes gives one
// quote, and a quote that is never closed is dropped.
TEST(CommandLineTest, SplitsByWindowsRules)
{
    struct
    {
        std::string strLine;
        Args args;
    } rows[] = {
        {"  a\tb  ", {"a", "b"}},     {"\"a b\" c", {"a b", "c"}},
        {"a\\\\\"b c\"", {"a\\b c"}}, {"a\\\"b", {"a\"b"}},
        {"a\\b\\\\c", {"a\\b\\\\c"}}, {"\"\"", {""}},
        {"\"a\"\"b\"", {"a\"b"}},     {"x\"y", {"xy"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SplitCommandLine(row.strLine), row.args) << row.strLine;
}

TEST(CommandLineTest, QuotedArgumentSplitsBackToItself)
{
    // Trailing backslashes and backslashes before quotes must be doubled once the value is quoted,
    // and an empty value must still split back to one empty argument.
    for (const std::string strValue :
         {"plain", "a b", "tab\there", "q\"uote", "end\\", "both \\\" x\\", "", "\\\\\""})
        EXPECT_EQ(SplitCommandLine(QuoteArgument(strValue, true)), Args{strValue}) << strValue;
}

} // namespace
