// UTF-8 to Windows-1251: the same text whatever the parts it arrives in, and every Windows-1251 byte string
// survives the trip to UTF-8 and back.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "platform/Codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string_view strInput(reinterpret_cast<const char*>(pData), nSize);
    const std::string strWhole = Utf8ToCp1251(strInput);

    std::string strParts;
    CUtf8ToCp1251 converter;
    for (std::size_t nPos = 0; nPos < nSize;)
    {
        const std::size_t nStep = 1 + (pData[nPos] & 7); // part sizes that the input itself chooses
        converter.Feed(strInput.substr(nPos, nStep), strParts);
        nPos += nStep;
    }
    converter.Finish(strParts);
    FUZZ_CHECK(strParts == strWhole);
    FUZZ_CHECK(Utf8ToCp1251(Cp1251ToUtf8(strInput)) == strInput);
    return 0;
}
