#include "runner/LineSplitter.h"

#include <algorithm>

namespace
{

bool IsBreak(char c)
{
    return c == '\n' || c == '\r' || c == '\0';
}

// Position of the first line break, or the end; plain comparisons, since find_first_of calls memchr per byte.
std::size_t FindBreak(std::string_view strText)
{
    return static_cast<std::size_t>(std::find_if(strText.begin(), strText.end(), IsBreak) - strText.begin());
}

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length of the text without a UTF-8 character that it ends in the middle of; that character then starts
// the next line instead of being broken in two.
std::size_t CompleteUtf8Length(std::string_view strText)
{
    std::size_t nLead = strText.size();
    while (nLead > 0 && strText.size() - nLead < 3 && IsContinuationByte(strText[nLead - 1]))
        --nLead;
    if (nLead == 0)
        return strText.size();
    const auto lead = static_cast<unsigned char>(strText[nLead - 1]);
    const std::size_t nLength = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return strText.size() - (nLead - 1) < nLength ? nLead - 1 : strText.size();
}

} // namespace

void CLineSplitter::Feed(std::string_view strRead, const LineHandler& onLine)
{
    while (!strRead.empty())
    {
        const std::size_t nBreak = FindBreak(strRead);
        std::string_view strText = strRead.substr(0, nBreak);
        while (m_strPending.size() + strText.size() >= kMaxPending)
        {
            const std::size_t nTake = kMaxPending - m_strPending.size();
            m_strPending.append(strText.substr(0, nTake));
            strText.remove_prefix(nTake);
            EmitFullPending(onLine);
        }
        m_strPending.append(strText);
        if (nBreak == strRead.size())
            return;
        Flush(onLine);
        strRead.remove_prefix(nBreak + 1);
    }
}

void CLineSplitter::EmitFullPending(const LineHandler& onLine)
{
    std::size_t nCut = CompleteUtf8Length(m_strPending);
    if (nCut == 0)
        nCut = m_strPending.size();
    onLine(std::string_view(m_strPending).substr(0, nCut));
    m_strPending.erase(0, nCut);
}

void CLineSplitter::Flush(const LineHandler& onLine)
{
    if (!m_strPending.empty())
        onLine(m_strPending);
    m_strPending.clear();
}
