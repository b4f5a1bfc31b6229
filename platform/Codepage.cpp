#include "platform/Codepage.h"

#include "platform/Cp1251Table.h"

#include <iconv.h>
#include <locale.h>

namespace
{

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(char32_t cp, std::string& strOut)
{
    if (cp < 0x80)
    {
        strOut += static_cast<char>(cp);
    }
    else if (cp < 0x800)
    {
        strOut += static_cast<char>(0xC0 | (cp >> 6));
        strOut += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        strOut += static_cast<char>(0xE0 | (cp >> 12));
        strOut += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        strOut += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendUtf8Any(char32_t cp, std::string& strOut)
{
    if (cp < 0x10000)
    {
        AppendUtf8(cp, strOut);
        return;
    }
    strOut += static_cast<char>(0xF0 | (cp >> 18));
    strOut += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    strOut += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    strOut += static_cast<char>(0x80 | (cp & 0x3F));
}

} // namespace

// glibc's //TRANSLIT finds look-alikes through the locale's tables; the C.UTF-8 locale is used so that the
// result does not depend on the user's environment.
struct CUtf8ToCp1251::CTransliterator
{
    CTransliterator()
        : m_hIconv(iconv_open("CP1251//TRANSLIT", "UTF-8")),
          m_hLocale(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr))
    {
    }
    ~CTransliterator()
    {
        if (m_hIconv != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_hIconv);
        if (m_hLocale)
            freelocale(m_hLocale);
    }
    CTransliterator(const CTransliterator&) = delete;
    CTransliterator& operator=(const CTransliterator&) = delete;

    void Append(char32_t cp, std::string& strOut)
    {
        if (m_hIconv == reinterpret_cast<iconv_t>(-1))
        {
            strOut += '?';
            return;
        }
        std::string strIn;
        AppendUtf8Any(cp, strIn);
        char szOut[16];
        char* pIn = strIn.data();
        std::size_t nIn = strIn.size();
        char* pOut = szOut;
        std::size_t nOut = sizeof szOut;
        locale_t hPrevious = m_hLocale ? uselocale(m_hLocale) : nullptr;
        const std::size_t nResult = iconv(m_hIconv, &pIn, &nIn, &pOut, &nOut);
        if (hPrevious)
            uselocale(hPrevious);
        iconv(m_hIconv, nullptr, nullptr, nullptr, nullptr);
        if (nResult == static_cast<std::size_t>(-1) || pOut == szOut)
            strOut += '?';
        else
            strOut.append(szOut, pOut);
    }

    iconv_t m_hIconv;
    locale_t m_hLocale;
};

CUtf8ToCp1251::CUtf8ToCp1251() = default;
CUtf8ToCp1251::~CUtf8ToCp1251() = default;

void CUtf8ToCp1251::EmitCodePoint(char32_t cp, std::string& strOut)
{
    if (cp < 0x80)
    {
        strOut += static_cast<char>(cp);
        return;
    }
    if (cp == kReplacement)
    {
        strOut += '?';
        return;
    }
    if (const int nByte = EncodeCp1251(cp); nByte >= 0)
    {
        strOut += static_cast<char>(nByte);
        return;
    }
    if (!m_pTranslit)
        m_pTranslit = std::make_unique<CTransliterator>();
    m_pTranslit->Append(cp, strOut);
}

void CUtf8ToCp1251::BeginSequence(unsigned char byte, std::string& strOut)
{
    if (byte >= 0xC2 && byte <= 0xDF)
    {
        m_nNeeded = 1;
        m_nCodePoint = byte & 0x1F;
    }
    else if (byte >= 0xE0 && byte <= 0xEF)
    {
        if (byte == 0xE0)
            m_nLower = 0xA0;
        if (byte == 0xED)
            m_nUpper = 0x9F; // no surrogates
        m_nNeeded = 2;
        m_nCodePoint = byte & 0x0F;
    }
    else if (byte >= 0xF0 && byte <= 0xF4)
    {
        if (byte == 0xF0)
            m_nLower = 0x90;
        if (byte == 0xF4)
            m_nUpper = 0x8F; // nothing past U+10FFFF
        m_nNeeded = 3;
        m_nCodePoint = byte & 0x07;
    }
    else
    {
        EmitCodePoint(kReplacement, strOut);
    }
}

void CUtf8ToCp1251::Feed(std::string_view strPart, std::string& strOut)
{
    strOut.reserve(strOut.size() + strPart.size());
    std::size_t i = 0;
    while (i < strPart.size())
    {
        const auto byte = static_cast<unsigned char>(strPart[i]);
        if (m_nNeeded == 0)
        {
            if (byte < 0x80)
            {
                // Most of a page is ASCII: copy the whole run at once.
                std::size_t nEnd = i + 1;
                while (nEnd < strPart.size() && static_cast<unsigned char>(strPart[nEnd]) < 0x80)
                    ++nEnd;
                strOut.append(strPart.data() + i, nEnd - i);
                i = nEnd;
                continue;
            }
            BeginSequence(byte, strOut);
            ++i;
            continue;
        }
        if (byte < m_nLower || byte > m_nUpper)
        {
            // The broken sequence is one '?'; this byte starts afresh.
            m_nCodePoint = 0;
            m_nNeeded = m_nSeen = 0;
            m_nLower = 0x80;
            m_nUpper = 0xBF;
            EmitCodePoint(kReplacement, strOut);
            continue;
        }
        m_nLower = 0x80;
        m_nUpper = 0xBF;
        m_nCodePoint = (m_nCodePoint << 6) | (byte & 0x3F);
        ++i;
        if (++m_nSeen == m_nNeeded)
        {
            const char32_t cp = m_nCodePoint;
            m_nCodePoint = 0;
            m_nNeeded = m_nSeen = 0;
            EmitCodePoint(cp, strOut);
        }
    }
}

void CUtf8ToCp1251::Finish(std::string& strOut)
{
    if (m_nNeeded != 0)
        EmitCodePoint(kReplacement, strOut);
    m_nCodePoint = 0;
    m_nNeeded = m_nSeen = 0;
    m_nLower = 0x80;
    m_nUpper = 0xBF;
}

std::string Utf8ToCp1251(std::string_view strUtf8)
{
    CUtf8ToCp1251 converter;
    std::string strOut;
    converter.Feed(strUtf8, strOut);
    converter.Finish(strOut);
    return strOut;
}

char32_t Cp1251ToCodePoint(unsigned char byte)
{
    return byte < 0x80 ? byte : kCp1251UpperHalf[byte - 0x80];
}

int Utf8LengthOfCp1251(unsigned char byte)
{
    const char32_t cp = Cp1251ToCodePoint(byte);
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3;
}

std::string Cp1251ToUtf8(std::string_view strCp1251)
{
    std::string strOut;
    strOut.reserve(strCp1251.size() * 2);
    for (const char c : strCp1251)
        AppendUtf8(Cp1251ToCodePoint(static_cast<unsigned char>(c)), strOut);
    return strOut;
}
