// The relay's line splitting: the lines written are the same whatever the read boundaries.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "runner/LineSplitter.h"

namespace
{

// Feeds the output in parts whose sizes come from the step bytes, taken in turn, and collects
// every line the splitter hands back, including any that Flush releases at the end.
std::vector<std::string> Split(std::string_view strOutput, const std::uint8_t* pSteps, std::size_t nSteps)
{
    std::vector<std::string> lines;
    const auto onLine = [&](std::string_view str) { lines.emplace_back(str); };
    CLineSplitter splitter;
    std::size_t nPos = 0;
    for (std::size_t i = 0; nPos < strOutput.size(); ++i)
    {
        // With no steps, the whole output goes in as one Feed, which is the reference split.
        // Otherwise a step byte b gives 1 + (b * 17) % 4200 bytes: for example 250 gives 4250 %
        // 4200 + 1 = 51. Sizes run from 1 to 4200.
        const std::size_t nStep = nSteps == 0 ? strOutput.size() : 1 + pSteps[i % nSteps] * 17 % 4200;
        splitter.Feed(strOutput.substr(nPos, nStep), onLine);
        nPos += nStep;
    }
    splitter.Flush(onLine);
    return lines;
}

} // namespace

// Input: a byte with the count of step bytes, the steps, then the tool's output.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize == 0)
        return 0;
    // The count byte is taken mod 16 and capped by the bytes left, so a short input has fewer
    // steps and may leave an empty output.
    const std::size_t nSteps = std::min<std::size_t>(pData[0] % 16, nSize - 1);
    const std::string_view strOutput(reinterpret_cast<const char*>(pData) + 1 + nSteps, nSize - 1 - nSteps);

    const std::vector<std::string> whole = Split(strOutput, nullptr, 0);
    FUZZ_CHECK(Split(strOutput, pData + 1, nSteps) == whole);

    std::size_t nTextBytes = 0;
    for (const auto& strLine : whole)
    {
        FUZZ_CHECK(!strLine.empty() && strLine.size() <= CLineSplitter::kMaxPending);
        FUZZ_CHECK(strLine.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
        nTextBytes += strLine.size();
    }
    // Every byte except CR, LF and NUL must land in exactly one line. Long runs are therefore cut
    // into several lines, never dropped.
    std::size_t nExpected = 0;
    for (const char c : strOutput)
        nExpected += c != '\r' && c != '\n' && c != '\0';
    FUZZ_CHECK(nTextBytes == nExpected);
    return 0;
}
