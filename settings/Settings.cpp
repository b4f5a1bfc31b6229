/*
 * Defines the shared settings; the save path starts as the relative folder download/.
 */
#include "settings/Settings.h"

std::string g_strIniPath;
std::string g_strSavePath = "download/";
bool g_bLiveMode = false;
