/*
 * Turns a UTF-8 string literal into Windows-1251 bytes during compilation and keeps them in the
 * class-type template parameter. The operator then returns a view of that static object. Only one-
 * to three-byte UTF-8 forms are decoded. A four-byte lead, or a character the code page lacks,
 * throws inside consteval, which stops the build. The trailing terminator is skipped, so m_nLength
 * is at most N - 1.
 */
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/Cp1251Table.h"

// "Текст"_cp1251: a UTF-8 literal of the source, turned into Windows-1251 at compile time.
template <std::size_t N> struct CCp1251Literal
{
    char m_sz[N]{};
    std::size_t m_nLength = 0;

    consteval CCp1251Literal(const char (&szUtf8)[N])
    {
        for (std::size_t i = 0; i + 1 < N;)
        {
            const auto lead = static_cast<unsigned char>(szUtf8[i]);
            char32_t cp = 0;
            std::size_t nLength = 1;
            if (lead < 0x80)
                cp = lead;
            else if ((lead & 0xE0) == 0xC0)
                cp = lead & 0x1F, nLength = 2;
            else if ((lead & 0xF0) == 0xE0)
                cp = lead & 0x0F, nLength = 3;
            else
                throw "not a UTF-8 literal";
            for (std::size_t k = 1; k < nLength; ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(szUtf8[i + k]) & 0x3F);
            const int nByte = EncodeCp1251(cp);
            if (nByte < 0)
                throw "character missing from Windows-1251";
            m_sz[m_nLength++] = static_cast<char>(nByte);
            i += nLength;
        }
    }
};

// S is a template parameter object with static storage, so the returned view stays valid for the
// whole program.
template <CCp1251Literal S> constexpr std::string_view operator""_cp1251()
{
    return std::string_view(S.m_sz, S.m_nLength);
}
