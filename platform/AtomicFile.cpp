/*
 * Reads a whole file and replaces a file through a temporary sibling. WriteFileAtomically makes a
 * unique name with mkstemp, then writes every byte, sets the mode, fsyncs, closes and renames over
 * the target. The && chain stops at the first failing step, and the temporary file is then
 * unlinked. CFileDescriptor closes the descriptor on every early return.
 */
#include "platform/AtomicFile.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

class CFileDescriptor
{
public:
    explicit CFileDescriptor(int fd) : m_fd(fd) {}
    ~CFileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;

    int Get() const { return m_fd; }
    // Ownership is given up before closing, so the destructor never closes the descriptor a second
    // time, even when close fails.
    bool Close() { return ::close(std::exchange(m_fd, -1)) == 0; }

private:
    int m_fd;
};

// write may take fewer bytes than asked, so the loop resumes with the rest and retries a write
// that a signal interrupted.
bool WriteAll(int fd, std::string_view strContent)
{
    while (!strContent.empty())
    {
        const ssize_t nWritten = ::write(fd, strContent.data(), strContent.size());
        if (nWritten < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        strContent.remove_prefix(static_cast<std::size_t>(nWritten));
    }
    return true;
}

// Keeps the existing file's permission bits, since mkstemp creates the file 0600. A new file gets
// 0666 under the umask, read by setting it and restoring it; umask 022 gives 0644.
mode_t ModeForNewFile(const std::string& strPath)
{
    struct stat info
    {
    };
    if (::stat(strPath.c_str(), &info) == 0)
        return info.st_mode & 07777;
    const mode_t nMask = ::umask(0);
    ::umask(nMask);
    return 0666 & ~nMask;
}

} // namespace

std::optional<std::string> ReadWholeFile(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool WriteFileAtomically(const std::string& strPath, std::string_view strContent)
{
    std::string strTemp = strPath + ".XXXXXX";
    CFileDescriptor file(::mkstemp(strTemp.data()));
    if (file.Get() < 0)
        return false;
    const bool bWritten = WriteAll(file.Get(), strContent) &&
                          ::fchmod(file.Get(), ModeForNewFile(strPath)) == 0 && ::fsync(file.Get()) == 0 &&
                          file.Close() && ::rename(strTemp.c_str(), strPath.c_str()) == 0;
    if (!bWritten)
        ::unlink(strTemp.c_str());
    return bWritten;
}
