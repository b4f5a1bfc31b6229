/*
 * Writes and reads argument strings by the Windows backslash-and-quote rules. Backslashes count
 * only before a double quote: 2n of them stand for n backslashes, and the quote then toggles
 * quoting. 2n+1 of them stand for n backslashes and a literal quote. QuoteArgument emits that
 * form, and SplitCommandLine walks the string once, keeping whether it is inside quotes and
 * whether an argument has begun.
 */
#include "command/CommandLine.h"

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

// Backslashes are held back until the next character decides them. Before a quote they become
// 2n+1, elsewhere they stay n, and at the end they become 2n before the closing quote. For
// example, a\"b becomes "a\\\"b".
std::string QuoteArgument(std::string_view strValue, bool bAlways)
{
    // An empty value without bAlways comes back empty, not as a pair of quotes.
    if (!bAlways && strValue.find_first_of(" \t\"") == std::string_view::npos)
        return std::string(strValue);

    std::string strOut = "\"";
    std::size_t nBackslashes = 0;
    for (const char c : strValue)
    {
        if (c == '\\')
        {
            ++nBackslashes;
            continue;
        }
        if (c == '"')
            strOut.append(nBackslashes * 2 + 1, '\\');
        else
            strOut.append(nBackslashes, '\\');
        nBackslashes = 0;
        strOut += c;
    }
    strOut.append(nBackslashes * 2, '\\');
    strOut += '"';
    return strOut;
}

std::vector<std::string> SplitCommandLine(std::string_view strCommandLine)
{
    std::vector<std::string> args;
    std::string strCurrent;
    bool bInArgument = false;
    bool bQuoted = false;
    std::size_t i = 0;
    while (i < strCommandLine.size())
    {
        const char c = strCommandLine[i];
        // A run of blanks yields no extra arguments, because bInArgument is already false after
        // the first blank.
        if (!bQuoted && IsBlank(c))
        {
            if (bInArgument)
                args.push_back(std::move(strCurrent));
            strCurrent.clear();
            bInArgument = false;
            ++i;
            continue;
        }
        // Set before the quote is handled, so a bare "" still yields one empty argument.
        bInArgument = true;
        if (c == '\\')
        {
            std::size_t nBackslashes = 0;
            while (i < strCommandLine.size() && strCommandLine[i] == '\\')
            {
                ++nBackslashes;
                ++i;
            }
            // Three backslashes and a quote give one backslash and a literal quote. Two
            // backslashes and a quote give one backslash, and the quote is left for the next pass
            // to toggle quoting.
            if (i < strCommandLine.size() && strCommandLine[i] == '"')
            {
                strCurrent.append(nBackslashes / 2, '\\');
                if (nBackslashes % 2 == 1)
                {
                    strCurrent += '"';
                    ++i;
                }
            }
            else
            {
                strCurrent.append(nBackslashes, '\\');
            }
            continue;
        }
        if (c == '"')
        {
            // Inside quotes a doubled quote is a literal one.
            if (bQuoted && i + 1 < strCommandLine.size() && strCommandLine[i + 1] == '"')
            {
                strCurrent += '"';
                i += 2;
                continue;
            }
            bQuoted = !bQuoted;
            ++i;
            continue;
        }
        strCurrent += c;
        ++i;
    }
    if (bInArgument)
        args.push_back(std::move(strCurrent));
    return args;
}
