/*
 * Wraps PCRE2's 8-bit API. Compile turns a pattern into an owned code pointer and reports PCRE2's
 * message and offset when it fails. MatchGroupStart runs one match with freshly created match data
 * and reports where capture group 1 begins. A CRegex whose compilation failed holds no code and so
 * matches nothing.
 */
#include "platform/Regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace
{

struct CMatchDataDeleter
{
    void operator()(pcre2_match_data* pData) const { pcre2_match_data_free(pData); }
};

// Room for ten capture groups, more than any pattern here has.
constexpr uint32_t kCapturePairs = 10;

} // namespace

void CRegex::CCodeDeleter::operator()(pcre2_real_code_8* pCode) const
{
    pcre2_code_free(pCode);
}

CRegex CRegex::Compile(std::string_view strPattern, std::string* pstrError)
{
    int nError = 0;
    PCRE2_SIZE nOffset = 0;
    CRegex regex;
    regex.m_pCode.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(strPattern.data()), strPattern.size(),
                                      PCRE2_DOTALL, &nError, &nOffset, nullptr));
    if (!regex.m_pCode && pstrError)
    {
        PCRE2_UCHAR szMessage[256];
        // The message is written into a fixed 256-unit buffer; the appended offset tells where in
        // the pattern compilation stopped.
        pcre2_get_error_message(nError, szMessage, sizeof szMessage);
        *pstrError = reinterpret_cast<const char*>(szMessage);
        *pstrError += " at offset " + std::to_string(nOffset);
    }
    return regex;
}

std::optional<std::size_t> CRegex::MatchGroupStart(std::string_view strSubject) const
{
    if (!m_pCode)
        return std::nullopt;
    const std::unique_ptr<pcre2_match_data, CMatchDataDeleter> pData(
        pcre2_match_data_create(kCapturePairs, nullptr));
    if (!pData)
        return std::nullopt;
    const int nResult = pcre2_match(m_pCode.get(), reinterpret_cast<PCRE2_SPTR>(strSubject.data()),
                                    strSubject.size(), 0, 0, pData.get(), nullptr);
    if (nResult <= 1)
        return std::nullopt; // no match, an error, or group 1 unset
    // A result of 2 or more means pair 1 was reached: pOffsets[2] is group 1's start and
    // pOffsets[3] its end.
    const PCRE2_SIZE* pOffsets = pcre2_get_ovector_pointer(pData.get());
    // Group 1 can still be unset when a later group matched and it did not.
    if (pOffsets[2] == PCRE2_UNSET)
        return std::nullopt;
    return pOffsets[2];
}
