#pragma once

#include <string>
#include <string_view>

// The settings file: section "main" of an INI file, read and written as the Windows profile functions do.
// A CIni lives for one read or write; every write is already on disk when it returns.
class CIni
{
public:
    // An empty path shows "Системная ошибка. 3"; the object then reads nothing and writes nothing.
    explicit CIni(std::string strFileName);

    std::string GetString(std::string_view strKey, std::string_view strDefault = {}) const;
    bool IsLive() const;
    // A value with a line break cannot be stored as one line and is not written.
    bool WriteString(std::string_view strKey, std::string_view strValue);

private:
    std::string m_strFileName; // Windows-1251, as the rest of Tarvik's texts
};
