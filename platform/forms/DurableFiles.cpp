// SyncFolder and FileLock on POSIX (fsync of a directory descriptor, flock).
#include "platform/forms/DurableFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>

#include "platform/forms/PictureFile.h"

namespace forms {

void SyncFolder(const std::string& folder, const char* operation) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) RaiseFileError(errno, folder + "/", operation);
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // Some file systems cannot sync a folder (EINVAL): there is nothing more to wait for there.
    if (result != 0 && error != EINVAL) RaiseFileError(error, folder + "/", operation);
}

std::unique_ptr<FileLock> FileLock::TryAcquire(const std::string& path, const char* operation) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) RaiseFileError(errno, path, operation);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return nullptr;
        RaiseFileError(error, path, operation);
    }
    return std::unique_ptr<FileLock>(new FileLock(fd));
}

FileLock::~FileLock() {
    ::close(m_fd);  // drops the lock
}

}  // namespace forms
