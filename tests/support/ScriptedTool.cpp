// A stand-in for rtmpdump that replays exact bytes with exact pauses. Each argument is one step:
//   w:TEXT   one write of TEXT, with \r \n \0 \\ and \xHH escapes
//   r:N:C    one write of N copies of the character C
//   s:MS     a pause of MS milliseconds
//   l:N:LEN  N numbered lines of LEN bytes each (line break included), written as fast as the pipe takes them
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include <unistd.h>

namespace
{

std::string Unescape(std::string_view strText)
{
    std::string strOut;
    for (std::size_t i = 0; i < strText.size(); ++i)
    {
        if (strText[i] != '\\' || i + 1 == strText.size())
        {
            strOut += strText[i];
            continue;
        }
        const char c = strText[++i];
        if (c == 'r')
            strOut += '\r';
        else if (c == 'n')
            strOut += '\n';
        else if (c == '0')
            strOut += '\0';
        else if (c == 'x' && i + 2 < strText.size() + 1)
        {
            strOut += static_cast<char>(std::stoi(std::string(strText.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        }
        else
            strOut += c;
    }
    return strOut;
}

void WriteOnce(const std::string& strBytes)
{
    std::size_t nDone = 0;
    while (nDone < strBytes.size())
    {
        const ssize_t n = ::write(STDOUT_FILENO, strBytes.data() + nDone, strBytes.size() - nDone);
        if (n <= 0)
            std::exit(1);
        nDone += static_cast<std::size_t>(n);
    }
}

void WriteNumberedLines(std::size_t nLines, std::size_t nLength)
{
    std::string strBuffer;
    for (std::size_t i = 0; i < nLines; ++i)
    {
        std::string strLine = std::to_string(i);
        strLine.resize(nLength - 1, '.');
        strBuffer += strLine + '\n';
        if (strBuffer.size() >= 65536)
            WriteOnce(std::exchange(strBuffer, {}));
    }
    WriteOnce(strBuffer);
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view strStep(argv[i]);
        const std::string_view strValue = strStep.substr(2);
        if (strStep.starts_with("w:"))
        {
            WriteOnce(Unescape(strValue));
        }
        else if (strStep.starts_with("r:"))
        {
            const std::size_t nColon = strValue.rfind(':');
            WriteOnce(std::string(std::stoul(std::string(strValue.substr(0, nColon))), strValue[nColon + 1]));
        }
        else if (strStep.starts_with("l:"))
        {
            const std::size_t nColon = strValue.find(':');
            WriteNumberedLines(std::stoul(std::string(strValue.substr(0, nColon))),
                               std::stoul(std::string(strValue.substr(nColon + 1))));
        }
        else if (strStep.starts_with("s:"))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(std::string(strValue))));
        }
    }
    return 0;
}
