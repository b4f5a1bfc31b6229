#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Regex.h"

// Compiled once at the window's start-up and only read afterwards.
extern CRegex g_reTitle;
extern CRegex g_reVideoId;
extern CRegex g_reBaseUrl;
extern CRegex g_reMediaUrl;

// Shows "pcre_compile failed" once when the title, id or base-URL pattern does not compile.
void CompilePatterns();

// Start of capture group 1, when the pattern matches the subject.
std::optional<std::size_t> MatchCapture(const CRegex& pattern, std::string_view strSubject);

// The capture rules: the match only tells where the wanted text begins; each rule cuts it out.
std::string TakeTitle(std::string_view strSubject, std::size_t nStart);
std::string TakeVideoId(std::string_view strSubject, std::size_t nStart);
std::string TakeTagText(std::string_view strSubject, std::size_t nStart);
