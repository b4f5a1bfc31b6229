#pragma once

#include <functional>
#include <string>
#include <string_view>

// Cuts the tool's output into log lines: at CR, LF and NUL, a run of them counting as one, empty pieces
// dropped. A line that arrives in several reads is handed over once, whole; one that grows to the read size
// (4095 bytes) is handed over then, cut where a UTF-8 character begins.
class CLineSplitter
{
public:
    using LineHandler = std::function<void(std::string_view strLine)>;
    static constexpr std::size_t kMaxPending = 4095;

    void Feed(std::string_view strRead, const LineHandler& onLine);
    // The last line, when the output did not end with a line break.
    void Flush(const LineHandler& onLine);

private:
    void EmitFullPending(const LineHandler& onLine);

    std::string m_strPending;
};
