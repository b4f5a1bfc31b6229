// Replays every file of the given corpus folders through a fuzz target, so that a finding once fixed stays
// fixed in the ordinary build and test run.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize);

int main(int argc, char** argv)
{
    int nFiles = 0;
    for (int i = 1; i < argc; ++i)
    {
        for (const auto& entry : std::filesystem::directory_iterator(argv[i]))
        {
            std::ifstream file(entry.path(), std::ios::binary);
            const std::string strData((std::istreambuf_iterator<char>(file)),
                                      std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(strData.data()), strData.size());
            ++nFiles;
        }
    }
    std::printf("%d passed, 0 failed\n", nFiles);
    return nFiles > 0 ? 0 : 1;
}
