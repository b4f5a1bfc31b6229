/*
 * Checks how a page title becomes an output file name. Rows give titles and the exact name
 * expected, covering entity words, punctuation, blanks, link text, control bytes and the byte
 * limits on the name, which are measured on the UTF-8 form.
 */
#include "command/OutputFileName.h"

#include <gtest/gtest.h>

#include "platform/Codepage.h"

namespace
{

// Returned unchanged when the title is empty, as the second test checks.
constexpr const char* kFallback = "0123456789abcdef0123456789abcdef.flv";

TEST(OutputFileNameTest, CleansTitle)
{
    struct
    {
        std::string strTitle;
        std::string strName;
    } rows[] = {
        {"Hello World", "Hello_World.flv"},
        {"Rivers &amp; Hills: Part 2.", "Rivers_amp_Hills_Part_2.flv"},
        {"Say &quot;Hi&quot; - again?", "Say_Hi-again.flv"},
        {"\xCF\xF0\xEE\xE3\xF3\xEB\xEA\xE0 \xEF\xEE", "\xCF\xF0\xEE\xE3\xF3\xEB\xEA\xE0_\xEF\xEE.flv"},
        {"???", ".flv"},
        {" Hello ", "_Hello.flv"},
        {"A - B", "A-B.flv"},
        {"A  -  B", "A_-_B.flv"},
        {"a__b___c", "a_b_c.flv"},
        {"shttpeed HTTP", "seed_HTTP.flv"},
        {"see http://x.test/y", "see_x_test_y.flv"},
        {"x=1, y=2 (test)", "x=1,_y=2_(test).flv"},
        {"a\tb\nc\x01", "a_b\nc\x01.flv"},
        {"*<>|\\[];'", ".flv"},
        {std::string("a\0b", 3), "a_b.flv"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(BuildOutputFileName(row.strTitle, kFallback), row.strName) << row.strTitle;
}

TEST(OutputFileNameTest, EmptyTitleGivesFallback)
{
    EXPECT_EQ(BuildOutputFileName("", kFallback), kFallback);
    // A fallback that is used is still cleaned, so '/', ':' and the dot before "gh" each become
    // '_'.
    EXPECT_EQ(BuildOutputFileName("", "ab/cd:ef.gh.flv"), "ab_cd_ef_gh.flv");
}

TEST(OutputFileNameTest, CutsAt250Bytes)
{
    EXPECT_EQ(BuildOutputFileName(std::string(300, 'a'), kFallback), std::string(250, 'a') + ".flv");
    EXPECT_EQ(BuildOutputFileName(std::string(250, 'b'), kFallback), std::string(250, 'b') + ".flv");
    // The cut applies to the title before ".flv" is added: 249 'c' plus "de" keeps the 'd' as byte
    // 250 and drops the 'e'.
    EXPECT_EQ(BuildOutputFileName(std::string(249, 'c') + "de", kFallback), std::string(249, 'c') + "d.flv");
}

TEST(OutputFileNameTest, CyrillicNameFitsLinuxLimit)
{
    // 250 Cyrillic letters would take 500 bytes in UTF-8; the name keeps whole letters up to 255 bytes.
    const std::string strName = BuildOutputFileName(std::string(300, '\xE0'), kFallback);
    EXPECT_EQ(strName, std::string(125, '\xE0') + ".flv");
    // The limit holds for the UTF-8 form: 125 two-byte letters plus ".flv" make 254 bytes.
    EXPECT_LE(Cp1251ToUtf8(strName).size(), 255u);

    // A cut that leaves an underscore at the end drops it, as the clean-up does.
    std::string strTitle = std::string(125, '\xE0') + " " + std::string(100, '\xE0');
    // The cut lands just after the blank, which would end the name with '_', so that underscore is
    // dropped.
    EXPECT_EQ(BuildOutputFileName(strTitle, kFallback), std::string(125, '\xE0') + ".flv");

    // Three-byte characters (the euro sign) count as three.
    EXPECT_EQ(Cp1251ToUtf8(BuildOutputFileName(std::string(250, '\x88'), kFallback)).size(), 83u * 3 + 4);
}

} // namespace
