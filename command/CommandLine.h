#pragma once

#include <string>
#include <string_view>
#include <vector>

// The Windows command-line rules, by which the tool's argument string is written and read.

// Encloses the value in double quotes when it holds a blank, a tab or a double quote (or always, when asked),
// escaping inner quotes and doubling the backslashes that stand before a quote or the closing quote.
std::string QuoteArgument(std::string_view strValue, bool bAlways = false);

// Splits at blanks and tabs outside double quotes; an empty unquoted value yields no argument.
std::vector<std::string> SplitCommandLine(std::string_view strCommandLine);
