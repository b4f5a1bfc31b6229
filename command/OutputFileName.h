#pragma once

#include <string>
#include <string_view>

// The output file name made from the title, or the fallback name (the id and ".flv") without a title.
std::string BuildOutputFileName(std::string_view strTitle, std::string_view strFallbackName);
