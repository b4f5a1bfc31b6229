#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Tarvik's texts are Windows-1251 byte strings; these are the conversions at the edges.

// UTF-8 to Windows-1251, fed in parts: a sequence split between two parts is still one character.
// A character Windows-1251 lacks becomes a look-alike where one exists, else '?'; each invalid
// UTF-8 sequence (maximal subpart) becomes '?'.
class CUtf8ToCp1251
{
public:
    CUtf8ToCp1251();
    ~CUtf8ToCp1251();
    CUtf8ToCp1251(const CUtf8ToCp1251&) = delete;
    CUtf8ToCp1251& operator=(const CUtf8ToCp1251&) = delete;

    void Feed(std::string_view strPart, std::string& strOut);
    // An incomplete sequence at the very end becomes '?'.
    void Finish(std::string& strOut);

private:
    class COutput;
    void BeginSequence(unsigned char byte, COutput& out);
    void EmitCodePoint(char32_t cp, COutput& out);
    void ResetSequence();

    struct CTransliterator;
    std::unique_ptr<CTransliterator> m_pTranslit; // opened on the first character outside the table
    char32_t m_nCodePoint = 0;
    int m_nNeeded = 0;
    int m_nSeen = 0;
    unsigned char m_nLower = 0x80;
    unsigned char m_nUpper = 0xBF;
};

std::string Utf8ToCp1251(std::string_view strUtf8);
std::string Cp1251ToUtf8(std::string_view strCp1251);
char32_t Cp1251ToCodePoint(unsigned char byte);
// Number of bytes the Windows-1251 byte takes in UTF-8.
int Utf8LengthOfCp1251(unsigned char byte);
