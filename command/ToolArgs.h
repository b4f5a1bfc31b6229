#pragma once

#include <string>
#include <string_view>

// rtmpdump's whole argument string: the connection options split out of the stream address, the player's
// fixed options, the quoted output path and, in live mode, the live switch.
std::string BuildToolArgs(std::string_view strStreamUrl, std::string_view strFileName,
                          std::string_view strSavePath, bool bLiveMode);
