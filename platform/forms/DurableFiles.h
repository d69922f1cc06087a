// Durable file services beside the atomic writer of PictureFile.h: making a folder's entries (a
// rename, a new or removed file) reach the disk, and a lock file a process holds for as long as it
// lives, so that other processes can tell whether it still runs. Failures raise the runtime error
// of their cause (FileErrorNumber).
#pragma once
#include <memory>
#include <string>

namespace forms {

// fsync of the folder itself: after it returns, renames and removals inside it survive a power cut.
void SyncFolder(const std::string& folder, const char* operation);

// An exclusive lock on a file (created when missing), held until the object is destroyed or the
// process ends in any way, a kill included: the system drops it with the process. Locks of two
// objects conflict even within one process.
class FileLock {
  public:
    // The lock, or nullptr when another holder has it. Errors opening the file raise.
    static std::unique_ptr<FileLock> TryAcquire(const std::string& path, const char* operation);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    explicit FileLock(int fd) : m_fd(fd) {}
    int m_fd;
};

}  // namespace forms
