// The four extraction patterns and their capture rules on any page or answer.
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "request/Patterns.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    // The static runs CompilePatterns once per process, before the first match uses the global
    // patterns.
    static const bool bCompiled = (CompilePatterns(), true);
    (void)bCompiled;
    const std::string_view strSubject(reinterpret_cast<const char*>(pData), nSize);

    if (const auto nTitle = MatchCapture(g_reTitle, strSubject))
    {
        const std::string strTitle = TakeTitle(strSubject, *nTitle);
        FUZZ_CHECK(strTitle.find('"') == std::string::npos);
        // The title stops before the first quote, and that quote lies inside the subject right
        // after the title.
        FUZZ_CHECK(*nTitle + strTitle.size() < nSize && strSubject[*nTitle + strTitle.size()] == '"');
    }
    if (const auto nId = MatchCapture(g_reVideoId, strSubject))
    {
        // An id match follows a slash, is 32 characters long and is followed by -1.
        FUZZ_CHECK(*nId >= 1 && strSubject[*nId - 1] == '/');
        FUZZ_CHECK(TakeVideoId(strSubject, *nId).size() == 32);
        FUZZ_CHECK(strSubject.substr(*nId + 32, 2) == "-1");
    }
    // The base and media URL patterns share one capture rule: the text contains no '<' and stays
    // within the subject.
    for (const CRegex* pPattern : {&g_reBaseUrl, &g_reMediaUrl})
    {
        if (const auto nStart = MatchCapture(*pPattern, strSubject))
        {
            const std::string strText = TakeTagText(strSubject, *nStart);
            FUZZ_CHECK(strText.find('<') == std::string::npos);
            FUZZ_CHECK(*nStart + strText.size() <= nSize);
        }
    }
    return 0;
}
