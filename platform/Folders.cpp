/*
 * Creates every missing parent folder of a file path. A bare file name needs none, an existing
 * folder is no error, and failure is returned as false rather than thrown.
 */
#include "platform/Folders.h"

#include <filesystem>
#include <system_error>

bool CreateFolderFor(const std::string& strFilePath)
{
    const std::filesystem::path folder = std::filesystem::path(strFilePath).parent_path();
    if (folder.empty())
        return true;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return !error;
}
