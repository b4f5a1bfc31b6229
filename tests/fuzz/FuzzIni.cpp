// The settings file: after any write, reading the key gives the value back and every other line of the file
// is as it was. Input: the file, a NUL, then the value to write.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "fuzz/FuzzCheck.h"
#include "platform/AtomicFile.h"
#include "settings/Ini.h"

namespace
{

std::vector<std::string> Lines(std::string_view strText)
{
    std::vector<std::string> lines;
    std::size_t nStart = 0;
    while (nStart < strText.size())
    {
        std::size_t nEnd = strText.find_first_of("\r\n", nStart);
        if (nEnd == std::string_view::npos)
            nEnd = strText.size();
        lines.emplace_back(strText.substr(nStart, nEnd - nStart));
        nStart = nEnd + (strText.substr(nEnd, 2) == "\r\n" ? 2 : 1);
    }
    return lines;
}

// The lines of after that are not matched, in order, by the lines of before; empty when before is not a
// subsequence of after.
std::vector<std::string> AddedLines(const std::vector<std::string>& before,
                                    const std::vector<std::string>& after)
{
    std::vector<std::string> added;
    std::size_t j = 0;
    for (const auto& strLine : after)
    {
        if (j < before.size() && strLine == before[j])
            ++j;
        else
            added.push_back(strLine);
    }
    return j == before.size() ? added : std::vector<std::string>{"<lines lost>"};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    static const std::string strPath = "/tmp/tarvik-fuzz-ini-" + std::to_string(::getpid()) + ".ini";
    const std::string_view strInput(reinterpret_cast<const char*>(pData), nSize);
    const std::size_t nSplit = std::min(strInput.find('\0'), strInput.size());
    const std::string strBefore(strInput.substr(0, nSplit));
    const std::string strValue(strInput.substr(std::min(nSplit + 1, nSize), 299));

    FUZZ_CHECK(WriteFileAtomically(strPath, strBefore));
    CIni ini(strPath);
    const std::string strOldLive = ini.GetString("live");
    const bool bWritten = ini.WriteString("path", strValue);
    const std::string strAfter = ReadWholeFile(strPath).value_or("");
    if (strValue.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
    {
        FUZZ_CHECK(!bWritten && strAfter == strBefore);
        return 0;
    }
    FUZZ_CHECK(bWritten);
    FUZZ_CHECK(ini.GetString("path", "<default>") == (strValue.empty() ? "<default>" : strValue));
    FUZZ_CHECK(ini.GetString("live") == strOldLive);

    // The new entry is the one line added or changed; a section header may come with it.
    std::vector<std::string> before = Lines(strBefore);
    std::vector<std::string> after = Lines(strAfter);
    FUZZ_CHECK(after.size() >= before.size());
    if (after.size() == before.size())
    {
        std::size_t nDifferent = 0;
        for (std::size_t i = 0; i < before.size(); ++i)
            nDifferent += before[i] != after[i];
        FUZZ_CHECK(nDifferent <= 1);
    }
    else
    {
        const std::vector<std::string> added = AddedLines(before, after);
        FUZZ_CHECK(added.size() == after.size() - before.size() && added.size() <= 2);
        FUZZ_CHECK(added.back().starts_with("path="));
        FUZZ_CHECK(added.size() == 1 || added.front() == "[main]");
    }
    return 0;
}
