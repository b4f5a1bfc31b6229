/*
 * Copies the text between matches and appends the replacement in their place. The search resumes
 * just past each match, so replacing "aa" by "b" in "aaa" gives "ba".
 */
#include "command/TextReplace.h"

std::string ReplaceAll(std::string_view strText, std::string_view strFrom, std::string_view strTo)
{
    std::string strOut;
    strOut.reserve(strText.size());
    std::size_t nPos = 0;
    for (std::size_t nHit; (nHit = strText.find(strFrom, nPos)) != std::string_view::npos;
         nPos = nHit + strFrom.size())
    {
        strOut.append(strText, nPos, nHit - nPos);
        strOut += strTo;
    }
    strOut.append(strText, nPos);
    return strOut;
}
