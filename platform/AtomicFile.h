#pragma once

#include <optional>
#include <string>
#include <string_view>

// Paths are the file system's own bytes (UTF-8 on Linux).
std::optional<std::string> ReadWholeFile(const std::string& strPath);

// Writes a new file beside the old one, syncs it and renames it over the old one, so that a crash or a full
// disk never leaves half a file; on failure the old file stays as it was.
bool WriteFileAtomically(const std::string& strPath, std::string_view strContent);
