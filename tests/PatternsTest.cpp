/*
 * Checks the compiled patterns that find a page's title, its video id, and the base and media URLs
 * in a balancer answer. SetUpTestSuite compiles them once before any test. Each helper runs
 * MatchCapture to get the offset where the capture starts and then lets the matching Take function
 * cut the text from there, returning nullopt when the pattern does not match. Message boxes are
 * caught with SetMessageBoxHandler to show that compiling the shipped patterns shows none, while a
 * broken pattern yields an error text.
 */
#include "request/Patterns.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/MessageBox.h"

namespace
{

class PatternsTest : public testing::Test
{
protected:
    // The patterns are globals, so they must be compiled before any helper or test uses them.
    static void SetUpTestSuite() { CompilePatterns(); }

    static std::optional<std::string> Title(std::string_view strPage)
    {
        // MatchCapture yields only where the capture begins; how far the text runs is decided by
        // the Take function.
        const auto nStart = MatchCapture(g_reTitle, strPage);
        return nStart ? std::optional(TakeTitle(strPage, *nStart)) : std::nullopt;
    }
    static std::optional<std::string> VideoId(std::string_view strPage)
    {
        const auto nStart = MatchCapture(g_reVideoId, strPage);
        return nStart ? std::optional(TakeVideoId(strPage, *nStart)) : std::nullopt;
    }
    static std::optional<std::string> TagText(const CRegex& pattern, std::string_view strAnswer)
    {
        const auto nStart = MatchCapture(pattern, strAnswer);
        return nStart ? std::optional(TakeTagText(strAnswer, *nStart)) : std::nullopt;
    }
};

TEST_F(PatternsTest, CompileShowsNoMessage)
{
    std::vector<std::string> boxes;
    const auto previous = SetMessageBoxHandler([&](std::string_view str) { boxes.emplace_back(str); });
    CompilePatterns();
    SetMessageBoxHandler(previous);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(g_reTitle && g_reVideoId && g_reBaseUrl && g_reMediaUrl);
}

// Only property="og:title" followed by exactly one blank or line break and then content= matches.
// Reversed attributes, a double blank or a different case do not match, and the first of two
// matches wins. Entities are returned as written.
TEST_F(PatternsTest, Title)
{
    struct
    {
        const char* szPage;
        std::optional<std::string> title;
    } rows[] = {
        {R"(<meta property="og:title" content="Hello World" /><a href="x">)", "Hello World"},
        {"<meta property=\"og:title\"\ncontent=\"Line break\"/>", "Line break"},
        {R"(<meta property="og:title" content="" />)", ""},
        {R"(<meta content="X" property="og:title" />)", std::nullopt},
        {R"(<meta property="og:title"  content="two blanks" />)", std::nullopt},
        {R"(property="og:title" content="First" property="og:title" content="Second")", "First"},
        {R"(property="og:title" content="Tom's &amp; Jerry")", "Tom's &amp; Jerry"},
        {R"(property="OG:title" content="case")", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Title(row.szPage), row.title) << row.szPage;
}

// The id is any 32 bytes, even line breaks, quotes or a '/', between a '/' and "-1". Thirty-one
// bytes or "-2" do not match, and the first such place in the page wins.
TEST_F(PatternsTest, VideoId)
{
    const std::string strId = "0123456789abcdef0123456789abcdef";
    struct
    {
        std::string strPage;
        std::optional<std::string> id;
    } rows[] = {
        {"<a href=\"/video/" + strId + "-1/\">", strId},
        {"http://cdn.test/x/" + strId + "-1.jpg /" + std::string(32, 'z') + "-1", strId},
        {"/" + std::string(31, 'a') + "/-1", std::string(31, 'a') + "/"},
        {"/" + strId + "-2", std::nullopt},
        {"/" + strId.substr(1) + "-1", std::nullopt},
        {"/" + std::string("\n\"\xC0") + strId.substr(3) + "-1", std::string("\n\"\xC0") + strId.substr(3)},
    };
    for (const auto& row : rows)
        EXPECT_EQ(VideoId(row.strPage), row.id) << row.strPage;
}

TEST_F(PatternsTest, BalancerAnswer)
{
    const std::string strAnswer = "<manifest>\n  <baseURL>rtmp://host/vod/</baseURL>\n"
                                  "  <media url=\"mp4:a.mp4\" bitrate=\"1\"/>\n  <media url=\"second\"/>\n";
    EXPECT_EQ(TagText(g_reBaseUrl, strAnswer), "rtmp://host/vod/");
    // The media text runs from after url=" to the next '<', so the closing quote, other attributes
    // and the following blanks are included.
    EXPECT_EQ(TagText(g_reMediaUrl, strAnswer), "mp4:a.mp4\" bitrate=\"1\"/>\n  ");

    // A match needs a later "baseURL>" in the same case, and the text runs to the next '<' or the
    // end. Text with no '<' is taken whole, while a lower-case closing tag gives no match.
    EXPECT_EQ(TagText(g_reBaseUrl, "<baseURL>rtmp://rest baseURL> no tag"), "rtmp://rest baseURL> no tag");
    EXPECT_EQ(TagText(g_reBaseUrl, "<baseURL>rtmp://x/</baseurl>"), std::nullopt);
    EXPECT_EQ(TagText(g_reMediaUrl, "<media url=\"<x\""), "");
    EXPECT_EQ(TagText(g_reMediaUrl, "<media url='x'/>"), std::nullopt);
}

TEST_F(PatternsTest, FailedPatternNeverMatchesAndIsReported)
{
    std::vector<std::string> boxes;
    const auto previous = SetMessageBoxHandler([&](std::string_view str) { boxes.emplace_back(str); });
    std::string strError;
    const CRegex broken = CRegex::Compile("(unclosed", &strError);
    SetMessageBoxHandler(previous);
    EXPECT_FALSE(broken);
    // The error names the offset where compiling failed; 9 is the pattern's full length.
    EXPECT_NE(strError.find("offset 9"), std::string::npos) << strError;
    // MatchCapture on a failed pattern gives nullopt instead of matching.
    EXPECT_EQ(MatchCapture(broken, "(unclosed"), std::nullopt);
}

} // namespace
