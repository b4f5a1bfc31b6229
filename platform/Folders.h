#pragma once

#include <string>

// Creates the folder that is to hold the file, with its parents, when it is missing (UTF-8 path).
bool CreateFolderFor(const std::string& strFilePath);
