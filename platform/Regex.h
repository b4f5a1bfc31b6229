#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct pcre2_real_code_8;

// A PCRE2 pattern compiled for Windows-1251 bytes: PCRE2_DOTALL only, no UTF mode, default tables.
// An empty CRegex stands for a pattern that failed to compile; it never matches.
class CRegex
{
public:
    CRegex() = default;
    static CRegex Compile(std::string_view strPattern, std::string* pstrError = nullptr);

    explicit operator bool() const { return m_pCode != nullptr; }
    // Offset of capture group 1 when the match result is positive; any error is no match.
    std::optional<std::size_t> MatchGroupStart(std::string_view strSubject) const;

private:
    struct CCodeDeleter
    {
        void operator()(pcre2_real_code_8* pCode) const;
    };
    std::unique_ptr<pcre2_real_code_8, CCodeDeleter> m_pCode;
};
