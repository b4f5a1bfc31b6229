#pragma once

#include <string>

// Process-wide settings, filled at the window's start-up (Windows-1251 texts).
extern std::string g_strIniPath;
extern std::string g_strSavePath; // the output file name is appended to it directly
extern bool g_bLiveMode;
