/*
 * Tests the Windows-1251 conversions. A parameterized table checks Utf8ToCp1251 on whole input. It
 * also checks CUtf8ToCp1251 fed in two pieces at every split point, so a multibyte sequence cut
 * across Feed calls must give the same bytes. Other tests check that all 256 bytes survive both
 * round trips, and cover UTF-8 lengths, the Qt crossing and the literal suffix.
 */
#include "platform/Codepage.h"

#include <gtest/gtest.h>

#include <QString>

#include "platform/Cp1251Literal.h"
#include "platform/QtText.h"

namespace
{

struct CConversionCase
{
    const char* szName;
    std::string strUtf8;
    std::string strCp1251;
};

// Lets gtest print the row's name instead of its raw bytes.
void PrintTo(const CConversionCase& row, std::ostream* pStream)
{
    *pStream << row.szName;
}

class Utf8ToCp1251Test : public testing::TestWithParam<CConversionCase>
{
};

TEST_P(Utf8ToCp1251Test, ConvertsWholeAndInEverySplit)
{
    const auto& row = GetParam();
    EXPECT_EQ(Utf8ToCp1251(row.strUtf8), row.strCp1251);
    // Splits run from 0 to the full size, so an empty first or an empty second Feed is covered
    // too.
    for (std::size_t nSplit = 0; nSplit <= row.strUtf8.size(); ++nSplit)
    {
        CUtf8ToCp1251 converter;
        std::string strOut;
        converter.Feed(std::string_view(row.strUtf8).substr(0, nSplit), strOut);
        converter.Feed(std::string_view(row.strUtf8).substr(nSplit), strOut);
        converter.Finish(strOut);
        EXPECT_EQ(strOut, row.strCp1251) << "split at " << nSplit;
    }
}

// Characters with no Windows-1251 byte become '?', and an accented Latin letter loses its accent.
// A truncated sequence gives one mark. Overlong, surrogate and beyond-range forms give one mark
// per byte.
INSTANTIATE_TEST_SUITE_P(
    Rows, Utf8ToCp1251Test,
    testing::Values(CConversionCase{"Ascii", "Hello, World!", "Hello, World!"},
                    CConversionCase{"Cyrillic", "Прогулка Ёё", "\xCF\xF0\xEE\xE3\xF3\xEB\xEA\xE0 \xA8\xB8"},
                    CConversionCase{"Symbols", "№ € «» “” — …", "\xB9 \x88 \xAB\xBB \x93\x94 \x97 \x85"},
                    CConversionCase{"LookAlike", "café", "cafe"}, CConversionCase{"Chinese", "a中b", "a?b"},
                    CConversionCase{"Emoji", "x\xF0\x9F\x98\x80y", "x?y"},
                    CConversionCase{"LoneContinuation", "a\x80z", "a?z"},
                    CConversionCase{"TruncatedSequenceThenAscii", "\xD0z", "?z"},
                    CConversionCase{"TruncatedThreeByteIsOneMark", "\xE2\x82z", "?z"},
                    CConversionCase{"Overlong", "\xC0\xAF", "??"},
                    CConversionCase{"Surrogate", "\xED\xA0\x80", "???"},
                    CConversionCase{"BeyondUnicode", "\xF4\x90\x80\x80", "????"},
                    CConversionCase{"TruncatedAtEnd", "ok\xD0", "ok?"},
                    CConversionCase{"InvalidByte", "\xFF\xFE", "??"},
                    CConversionCase{"Nul", std::string("a\0b", 3), std::string("a\0b", 3)}),
    [](const auto& info) { return std::string(info.param.szName); });

TEST(Cp1251ToUtf8Test, EveryByteRoundTrips)
{
    for (int b = 0; b < 256; ++b)
    {
        const std::string strByte(1, static_cast<char>(b));
        // Both the UTF-8 path and the QString path must return the byte unchanged.
        EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(strByte)), strByte) << "byte " << b;
        EXPECT_EQ(QStringToCp1251(Cp1251ToQString(strByte)), strByte) << "byte " << b;
    }
}

TEST(Cp1251ToUtf8Test, CyrillicTakesTwoBytes)
{
    EXPECT_EQ(Cp1251ToUtf8("\xCF\xF0\xE8"), "При");
    EXPECT_EQ(Utf8LengthOfCp1251(0xCF), 2);
    EXPECT_EQ(Utf8LengthOfCp1251(0x88), 3); // €
    EXPECT_EQ(Utf8LengthOfCp1251('a'), 1);
}

TEST(QtTextTest, CrossesIntoQtAndBack)
{
    EXPECT_EQ(Cp1251ToQString("\xD1\xF2\xE0\xF0\xF2"), QStringLiteral("Старт"));
    EXPECT_EQ(QStringToCp1251(QStringLiteral("Выход 中")), "\xC2\xFB\xF5\xEE\xE4 ?");
}

TEST(Cp1251LiteralTest, MatchesRuntimeConversion)
{
    EXPECT_EQ("Режим Live включён."_cp1251, Utf8ToCp1251("Режим Live включён."));
    EXPECT_EQ("№1"_cp1251, "\xB9"
                           "1");
}

} // namespace
