#pragma once

#include <string>
#include <string_view>

// Every occurrence, in one pass from left to right, without overlaps; the inserted text is not looked at
// again.
std::string ReplaceAll(std::string_view strText, std::string_view strFrom, std::string_view strTo);
