/*
 * Reads and writes single keys of section "main" in an INI file, treating the file as bytes. Every
 * call rereads the whole file. SplitLines cuts it into CIniLine views that keep each line's offset
 * and ending, and FindSectionBody finds the first section with the name. Lookups then walk only
 * until the next section header. Writes rebuild the content with WithKey, changing only the bytes
 * of the one entry, and hand it to WriteFileAtomically.
 */
#include "settings/Ini.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Codepage.h"
#include "platform/Cp1251Literal.h"
#include "platform/MessageBox.h"

namespace
{

constexpr std::string_view kSection = "main";
// A value is read into 300 bytes, its terminator included.
constexpr std::size_t kMaxValueLength = 299;

// Strips only spaces and tabs; an all-blank string becomes empty.
std::string_view Trim(std::string_view str)
{
    const std::size_t nFirst = str.find_first_not_of(" \t");
    if (nFirst == std::string_view::npos)
        return {};
    return str.substr(nFirst, str.find_last_not_of(" \t") - nFirst + 1);
}

// Folds only ASCII letters, so Windows-1251 Cyrillic bytes must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Matching quotes of either kind, as in 'x' or "x"; a single quote character alone is not a pair.
bool IsQuotedPair(std::string_view str)
{
    return str.size() >= 2 && (str.front() == '"' || str.front() == '\'') && str.back() == str.front();
}

// One line of the file, without its line ending.
struct CIniLine
{
    std::size_t nStart;
    std::string_view strText;
    std::string_view strEnding;

    std::size_t End() const { return nStart + strText.size() + strEnding.size(); }

    // Gives the text after '[' up to ']' or the line's end, trimmed. The closing bracket is not
    // required, so [main also names main.
    std::optional<std::string_view> Section() const
    {
        const std::string_view strLine = Trim(strText);
        if (strLine.empty() || strLine.front() != '[')
            return std::nullopt;
        const std::string_view strName = strLine.substr(1);
        return Trim(strName.substr(0, strName.find(']')));
    }

    // A line that reads as a section header is never a key, even if it holds '='.
    bool IsKey(std::string_view strKey) const
    {
        const std::size_t nEquals = strText.find('=');
        return nEquals != std::string_view::npos && !Section() &&
               EqualsIgnoringCase(Trim(strText.substr(0, nEquals)), strKey);
    }

    std::string_view Value() const { return Trim(strText.substr(strText.find('=') + 1)); }
};

std::vector<CIniLine> SplitLines(std::string_view strContent)
{
    std::vector<CIniLine> lines;
    std::size_t nStart = 0;
    while (nStart < strContent.size())
    {
        // CR, LF and CRLF each end a line. So a\r\nb gives two lines, while a\n\rb gives three,
        // with an empty one in the middle.
        const std::size_t nEnd = std::min(strContent.find_first_of("\r\n", nStart), strContent.size());
        const std::size_t nEndingLength = nEnd == strContent.size()              ? 0
                                          : strContent.substr(nEnd, 2) == "\r\n" ? 2
                                                                                 : 1;
        lines.push_back(
            {nStart, strContent.substr(nStart, nEnd - nStart), strContent.substr(nEnd, nEndingLength)});
        nStart = nEnd + nEndingLength;
    }
    return lines;
}

// Index of the first line after the header of the first section with that name.
std::optional<std::size_t> FindSectionBody(const std::vector<CIniLine>& lines, std::string_view strSection)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (const auto name = lines[i].Section(); name && EqualsIgnoringCase(*name, strSection))
            return i + 1;
    return std::nullopt;
}

// Returns the first matching key in the section's body; a later duplicate is never read.
std::optional<std::string_view> FindValue(std::string_view strContent, std::string_view strKey)
{
    const std::vector<CIniLine> lines = SplitLines(strContent);
    const auto nBody = FindSectionBody(lines, kSection);
    if (!nBody)
        return std::nullopt;
    for (std::size_t i = *nBody; i < lines.size() && !lines[i].Section(); ++i)
        if (lines[i].IsKey(strKey))
            return lines[i].Value();
    return std::nullopt;
}

// Quoted when reading would otherwise change it: blanks at its ends, or a pair of quotes around it.
std::string EncodeValue(std::string_view strValue)
{
    if (Trim(strValue) != strValue || IsQuotedPair(strValue))
        return "\"" + std::string(strValue) + "\"";
    return std::string(strValue);
}

bool EndsLine(std::string_view str)
{
    return !str.empty() && (str.back() == '\n' || str.back() == '\r');
}

// The file with the key set: its line replaced, or a line added at the end of the section (before the blank
// lines that part it from the next), or the section added at the end. Every other byte stays.
std::string WithKey(std::string_view strContent, std::string_view strKey, std::string_view strValue)
{
    // Added lines follow the file's style: CRLF if it appears anywhere, otherwise LF.
    const std::string_view strNewline = strContent.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    const std::string strEntry = std::string(strKey) + "=" + EncodeValue(strValue);
    const std::vector<CIniLine> lines = SplitLines(strContent);
    std::string strOut(strContent);

    const auto nBody = FindSectionBody(lines, kSection);
    if (!nBody)
    {
        if (!strOut.empty() && !EndsLine(strOut))
            strOut += strNewline;
        strOut.append("[")
            .append(kSection)
            .append("]")
            .append(strNewline)
            .append(strEntry)
            .append(strNewline);
        return strOut;
    }

    // Starts just after the header and moves past each non-blank line. Trailing blank lines
    // therefore stay between the new entry and the next section.
    std::size_t nInsertAt = lines[*nBody - 1].End();
    for (std::size_t i = *nBody; i < lines.size() && !lines[i].Section(); ++i)
    {
        if (lines[i].IsKey(strKey))
            return strOut.replace(lines[i].nStart, lines[i].strText.size(), strEntry);
        if (!Trim(lines[i].strText).empty())
            nInsertAt = lines[i].End();
    }
    // A last line without an ending gets one before the entry. For example, [main]\nk=v becomes
    // [main]\nk=v\nkey=value\n.
    std::string strInsert = EndsLine(strContent.substr(0, nInsertAt)) ? "" : std::string(strNewline);
    strInsert.append(strEntry).append(strNewline);
    return strOut.insert(nInsertAt, strInsert);
}

} // namespace

CIni::CIni(std::string strFileName) : m_strFileName(std::move(strFileName))
{
    if (m_strFileName.empty())
        ShowMessageBox("Системная ошибка. 3"_cp1251);
}

std::string CIni::GetString(std::string_view strKey, std::string_view strDefault) const
{
    // Without a path even the default is withheld. An unreadable file or a missing key gives the
    // default instead.
    if (m_strFileName.empty())
        return {};
    const auto strContent = ReadWholeFile(Cp1251ToUtf8(m_strFileName));
    if (!strContent)
        return std::string(strDefault);
    auto strValue = FindValue(*strContent, strKey);
    if (!strValue)
        return std::string(strDefault);
    // Quotes added by EncodeValue are removed here, so blanks at a value's ends survive a round
    // trip.
    if (IsQuotedPair(*strValue))
        strValue = strValue->substr(1, strValue->size() - 2);
    // Values are cut to 299 bytes, and a value that is empty after this counts as absent. So key=
    // and key="" both give the default.
    const std::string_view strText = strValue->substr(0, kMaxValueLength);
    return strText.empty() ? std::string(strDefault) : std::string(strText);
}

bool CIni::IsLive() const
{
    const std::string strValue = GetString("live");
    if (strValue.empty())
        return false;
    // Only the first character decides: '1', 'o' or 'y' in either case is true. So yes, On and 1
    // are live, while true is not.
    char c = strValue.front();
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    return c == '1' || c == 'O' || c == 'Y';
}

bool CIni::WriteString(std::string_view strKey, std::string_view strValue)
{
    if (m_strFileName.empty() ||
        strValue.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        return false;
    const std::string strPath = Cp1251ToUtf8(m_strFileName);
    // A missing or unreadable file is written as if empty, which yields a new [main] section.
    const std::string strContent = ReadWholeFile(strPath).value_or(std::string());
    return WriteFileAtomically(strPath, WithKey(strContent, strKey, strValue));
}
