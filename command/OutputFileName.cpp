#include "command/OutputFileName.h"

#include "command/TextReplace.h"
#include "platform/Codepage.h"

namespace
{

constexpr std::size_t kTitleCut = 250;
// Linux file systems refuse names over 255 bytes, and the name is created in UTF-8.
constexpr std::size_t kMaxNameUtf8Bytes = 255;
constexpr std::string_view kExtension = ".flv";

// The characters Windows forbids in file names, tab, blank, '&', single quote, '.', ';', '[' and ']',
// and NUL, which no file name can hold.
bool IsReplaced(char c)
{
    switch (c)
    {
    case '\0':
    case '\t':
    case ' ':
    case '"':
    case '&':
    case '\'':
    case '*':
    case '.':
    case '/':
    case ':':
    case ';':
    case '<':
    case '>':
    case '?':
    case '[':
    case '\\':
    case ']':
    case '|':
        return true;
    default:
        return false;
    }
}

void ReplaceForbidden(std::string& strText)
{
    for (char& c : strText)
        if (IsReplaced(c))
            c = '_';
}

void TrimTrailingUnderscores(std::string& strName)
{
    strName.erase(strName.find_last_not_of('_') + 1);
}

// Keeps as many whole characters as let the name and its extension fit in UTF-8.
void FitUtf8Limit(std::string& strName)
{
    std::size_t nBytes = kExtension.size();
    for (std::size_t i = 0; i < strName.size(); ++i)
    {
        nBytes += Utf8LengthOfCp1251(static_cast<unsigned char>(strName[i]));
        if (nBytes > kMaxNameUtf8Bytes)
        {
            strName.resize(i);
            TrimTrailingUnderscores(strName);
            return;
        }
    }
}

} // namespace

std::string BuildOutputFileName(std::string_view strTitle, std::string_view strFallbackName)
{
    if (strTitle.empty())
    {
        std::string strName(strFallbackName);
        const std::size_t nIdLength = strName.size() >= kExtension.size() && strName.ends_with(kExtension)
                                          ? strName.size() - kExtension.size()
                                          : strName.size();
        for (std::size_t i = 0; i < nIdLength; ++i)
            if (IsReplaced(strName[i]))
                strName[i] = '_';
        return strName;
    }

    std::string strName(strTitle.substr(0, kTitleCut));
    ReplaceForbidden(strName);
    strName = ReplaceAll(strName, "_quot_", "");
    strName = ReplaceAll(strName, "http", "");
    strName = ReplaceAll(strName, "_-_", "-");
    while (strName.find("__") != std::string::npos)
        strName = ReplaceAll(strName, "__", "_");
    TrimTrailingUnderscores(strName);
    FitUtf8Limit(strName);
    return strName + std::string(kExtension);
}
