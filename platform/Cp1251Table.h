#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

// Code points of the bytes 0x80..0xFF. 0x98 is unassigned; it keeps U+0098 so that it survives a round trip.
inline constexpr std::array<char16_t, 128> kCp1251UpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

namespace cp1251_detail
{

using CodeToByte = std::pair<char16_t, unsigned char>;

constexpr std::array<CodeToByte, 128> MakeReverseTable()
{
    std::array<CodeToByte, 128> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = {kCp1251UpperHalf[i], static_cast<unsigned char>(0x80 + i)};
    std::sort(table.begin(), table.end());
    return table;
}

inline constexpr auto kReverse = MakeReverseTable();

// Direct lookup for the code points of two-byte UTF-8, where Cyrillic lies; 0 where the code page has none.
constexpr std::array<unsigned char, 0x800> MakeTwoByteTable()
{
    std::array<unsigned char, 0x800> table{};
    for (std::size_t i = 0; i < kCp1251UpperHalf.size(); ++i)
        if (kCp1251UpperHalf[i] < table.size())
            table[kCp1251UpperHalf[i]] = static_cast<unsigned char>(0x80 + i);
    return table;
}

inline constexpr auto kTwoByte = MakeTwoByteTable();

} // namespace cp1251_detail

// The Windows-1251 byte of a code point, or -1 when the code page lacks it.
constexpr int EncodeCp1251(char32_t cp)
{
    if (cp < 0x80)
        return static_cast<int>(cp);
    if (cp < cp1251_detail::kTwoByte.size())
        return cp1251_detail::kTwoByte[cp] != 0 ? cp1251_detail::kTwoByte[cp] : -1;
    if (cp > 0xFFFF)
        return -1;
    using cp1251_detail::kReverse;
    const auto it = std::lower_bound(kReverse.begin(), kReverse.end(),
                                     cp1251_detail::CodeToByte{static_cast<char16_t>(cp), 0});
    return it != kReverse.end() && it->first == cp ? it->second : -1;
}
