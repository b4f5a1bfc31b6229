/*
 * Converts between UTF-8 and Windows-1251. CUtf8ToCp1251 decodes in a stream. Feed keeps a partial
 * sequence across calls in its code point so far, the bytes needed and seen, and the range allowed
 * for the next byte, and Finish closes what is left. Each code point goes to EmitCodePoint, which
 * tries the table, then iconv transliteration, then '?'. COutput grows the caller's string ahead
 * and trims it back when destroyed. The other direction maps bytes through kCp1251UpperHalf.
 */
#include "platform/Codepage.h"

#include "platform/Cp1251Table.h"

#include <cstring>

#include <iconv.h>
#include <locale.h>

namespace
{

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// For U+0416 there is one trail byte: the lead is 0xC0 | (0x416 >> 6) = 0xD0 and the trail is 0x80
// | 0x16 = 0x96.
void AppendUtf8(char32_t cp, std::string& strOut)
{
    if (cp < 0x80)
    {
        strOut += static_cast<char>(cp);
        return;
    }
    const int nTrail = cp < 0x800 ? 1 : cp < 0x10000 ? 2 : 3;
    constexpr unsigned char kLead[] = {0, 0xC0, 0xE0, 0xF0};
    strOut += static_cast<char>(kLead[nTrail] | (cp >> (6 * nTrail)));
    for (int k = nTrail - 1; k >= 0; --k)
        strOut += static_cast<char>(0x80 | ((cp >> (6 * k)) & 0x3F));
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

    std::string Transliterate(char32_t cp)
    {
        if (m_hIconv == reinterpret_cast<iconv_t>(-1))
            return "?";
        std::string strIn;
        AppendUtf8(cp, strIn);
        char szOut[16];
        char* pIn = strIn.data();
        std::size_t nIn = strIn.size();
        char* pOut = szOut;
        std::size_t nOut = sizeof szOut;
        // The C.UTF-8 locale is put on this thread only around the iconv call, and the previous
        // locale is restored straight after.
        locale_t hPrevious = m_hLocale ? uselocale(m_hLocale) : nullptr;
        const std::size_t nResult = iconv(m_hIconv, &pIn, &nIn, &pOut, &nOut);
        if (hPrevious)
            uselocale(hPrevious);
        // Resets iconv's shift state, so each character starts from a clean state.
        iconv(m_hIconv, nullptr, nullptr, nullptr, nullptr);
        // Both a failed conversion and an empty result become '?'.
        if (nResult == static_cast<std::size_t>(-1) || pOut == szOut)
            return "?";
        return std::string(szOut, pOut);
    }

    iconv_t m_hIconv;
    locale_t m_hLocale;
};

CUtf8ToCp1251::CUtf8ToCp1251() = default;
CUtf8ToCp1251::~CUtf8ToCp1251() = default;

// Writes into room made ahead in the caller's string; each input byte gives at most one output byte except
// for a look-alike of several letters, for which it makes more room.
class CUtf8ToCp1251::COutput
{
public:
    // The string is sized to used + expected for the writes, and the destructor shrinks it to the
    // bytes written. The caller's string holds spare bytes until then.
    COutput(std::string& strOut, std::size_t nExpected) : m_strOut(strOut), m_nUsed(strOut.size())
    {
        m_strOut.resize(m_nUsed + nExpected);
    }
    ~COutput() { m_strOut.resize(m_nUsed); }
    COutput(const COutput&) = delete;
    COutput& operator=(const COutput&) = delete;

    void Put(char c)
    {
        // Growth doubles the used length plus a margin whenever the room ahead runs out.
        if (m_nUsed == m_strOut.size())
            m_strOut.resize(m_nUsed * 2 + 16);
        m_strOut[m_nUsed++] = c;
    }
    void Put(std::string_view str)
    {
        if (m_strOut.size() - m_nUsed < str.size())
            m_strOut.resize(m_nUsed * 2 + str.size());
        std::memcpy(m_strOut.data() + m_nUsed, str.data(), str.size());
        m_nUsed += str.size();
    }

private:
    std::string& m_strOut;
    std::size_t m_nUsed;
};

void CUtf8ToCp1251::EmitCodePoint(char32_t cp, COutput& out)
{
    if (cp == kReplacement)
    {
        out.Put('?');
        return;
    }
    if (const int nByte = EncodeCp1251(cp); nByte >= 0)
    {
        out.Put(static_cast<char>(nByte));
        return;
    }
    // The transliterator, with its iconv handle and locale, is made only for the first code point
    // missing from the table.
    if (!m_pTranslit)
        m_pTranslit = std::make_unique<CTransliterator>();
    out.Put(m_pTranslit->Transliterate(cp));
}

void CUtf8ToCp1251::ResetSequence()
{
    m_nCodePoint = 0;
    m_nNeeded = m_nSeen = 0;
    m_nLower = 0x80;
    m_nUpper = 0xBF;
}

// Narrowing the range for the first trail byte rejects overlong forms after E0 and F0, surrogates
// after ED, and values past U+10FFFF after F4. C0, C1, F5..FF and a stray trail byte each give one
// '?' at once.
void CUtf8ToCp1251::BeginSequence(unsigned char byte, COutput& out)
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
        EmitCodePoint(kReplacement, out);
    }
}

void CUtf8ToCp1251::Feed(std::string_view strPart, std::string& strOut)
{
    COutput out(strOut, strPart.size());
    const auto* const pBytes = reinterpret_cast<const unsigned char*>(strPart.data());
    const std::size_t n = strPart.size();
    std::size_t i = 0;
    while (i < n)
    {
        if (m_nNeeded == 0)
        {
            // Most of a page is ASCII, and most of the rest two-byte letters: both without the state machine.
            std::uint64_t nWord;
            // The fast path copies eight bytes together when none of them has its high bit set.
            if (i + sizeof nWord <= n &&
                (std::memcpy(&nWord, pBytes + i, sizeof nWord), (nWord & kHighBits) == 0))
            {
                out.Put(strPart.substr(i, sizeof nWord));
                i += sizeof nWord;
                continue;
            }
            if (pBytes[i] < 0x80)
            {
                out.Put(static_cast<char>(pBytes[i++]));
                continue;
            }
            // A two-byte sequence lying wholly in this part is decoded directly. One split at the
            // end of the part goes through BeginSequence and the state fields.
            if (pBytes[i] >= 0xC2 && pBytes[i] <= 0xDF && i + 1 < n && (pBytes[i + 1] & 0xC0) == 0x80)
            {
                EmitCodePoint((char32_t{pBytes[i] & 0x1Fu} << 6) | (pBytes[i + 1] & 0x3Fu), out);
                i += 2;
                continue;
            }
            BeginSequence(pBytes[i++], out);
            continue;
        }
        const unsigned char byte = pBytes[i];
        // The offending byte is not consumed: i stays put, so the next turn reads it again as a
        // possible lead byte.
        if (byte < m_nLower || byte > m_nUpper)
        {
            // The broken sequence is one '?'; this byte starts afresh.
            ResetSequence();
            EmitCodePoint(kReplacement, out);
            continue;
        }
        // The narrowed range applies only to the first trail byte; later trail bytes take the full
        // 0x80..0xBF.
        m_nLower = 0x80;
        m_nUpper = 0xBF;
        m_nCodePoint = (m_nCodePoint << 6) | (byte & 0x3F);
        ++i;
        if (++m_nSeen == m_nNeeded)
        {
            const char32_t cp = m_nCodePoint;
            ResetSequence();
            EmitCodePoint(cp, out);
        }
    }
}

void CUtf8ToCp1251::Finish(std::string& strOut)
{
    // Room for one byte, the '?' a pending sequence may leave.
    COutput out(strOut, 1);
    if (m_nNeeded != 0)
        EmitCodePoint(kReplacement, out);
    ResetSequence();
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
    // Bytes below 0x80 are their own code points; the upper half is looked up in the table.
    return byte < 0x80 ? byte : kCp1251UpperHalf[byte - 0x80];
}

int Utf8LengthOfCp1251(unsigned char byte)
{
    const char32_t cp = Cp1251ToCodePoint(byte);
    // For example, 0xC0 maps to U+0410 and takes 2 bytes, and 0x88 maps to U+20AC and takes 3.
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
