// File access of the picture loader and saver on POSIX: errno to runtime error, whole-file reads,
// atomic writes through an unnamed (or, failing that, a named) temporary file and a rename.
#include "platform/forms/PictureFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <utility>

#include "platform/forms/RuntimeError.h"
#include "platform/raster/Surface.h"

namespace forms {
namespace {

// The largest file we read: a 32-bit picture of the largest surface, plus headers.
constexpr std::uint64_t kMaxFileBytes =
    static_cast<std::uint64_t>(raster::kMaxSurfacePixels) * 4 + (64u << 20);

std::string ParentFolder(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A descriptor closed on every way out, and a temporary file (if it has a name) removed unless it
// was kept. A save writes into one without a name where the file system allows: nothing is left
// behind then, whatever ends the process.
class TempFile {
  public:
    TempFile(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    ~TempFile() {
        if (m_fd >= 0) ::close(m_fd);
        if (!m_path.empty()) ::unlink(m_path.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    int fd() const { return m_fd; }
    const std::string& path() const { return m_path; }
    int close() {
        const int r = ::close(m_fd);
        m_fd = -1;
        return r;
    }
    void keep() { m_path.clear(); }
    bool unnamed() const { return m_path.empty(); }
    // The unnamed file was linked at `path`: removed from there unless kept.
    void named(std::string path) { m_path = std::move(path); }

  private:
    int m_fd;
    std::string m_path;
};

void WriteAll(int fd, const void* data, std::size_t size, const std::string& path, const char* operation) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            RaiseFileError(errno, path, operation);
        }
        if (n == 0) RaiseFileError(ENOSPC, path, operation);
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

// The process's umask, read without changing it where the kernel reports it: saves also run on
// other threads (the recovery writer), and setting the mask to read it would briefly change what
// every other thread creates.
mode_t CurrentUmask() {
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return static_cast<mode_t>(mask);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

mode_t NewFileMode() {
    return 0666 & ~CurrentUmask();
}

// Where a save goes: the regular file (or the free name) at the end of any symbolic link, and
// what is there now.
struct SaveTarget {
    std::string path;
    bool exists = false;
    struct stat st {};
};

SaveTarget ResolveSaveTarget(const std::string& path, const char* operation) {
    if (path.empty() || path.back() == '/') RaiseFileError(EISDIR, path, operation);
    SaveTarget target;
    target.path = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(path.c_str(), resolved)) RaiseFileError(errno, path, operation);
        target.path = resolved;
    }
    if (::stat(target.path.c_str(), &target.st) != 0) {
        if (errno != ENOENT) RaiseFileError(errno, target.path, operation);
        return target;
    }
    target.exists = true;
    if (S_ISDIR(target.st.st_mode)) RaiseFileError(EISDIR, target.path, operation);
    // A pipe, socket or device is never opened: a pipe without a reader would block the open.
    if (!S_ISREG(target.st.st_mode))
        throw RuntimeError(kErrPathFileAccess, StandardDescription(kErrPathFileAccess), operation);
    if (::access(target.path.c_str(), W_OK) != 0) RaiseFileError(errno, target.path, operation);
    return target;
}

// An unnamed file is given its name through /proc/self/fd; without /proc it cannot be.
bool CanNameUnnamedFiles() {
    return ::access("/proc/self/fd", X_OK) == 0;
}

TempFile CreatePendingFile(const SaveTarget& target, const char* operation) {
    const std::string folder = ParentFolder(target.path);
    if (CanNameUnnamedFiles()) {
        const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) return TempFile(fd, std::string());
        // No unnamed files on this file system (or this kernel): a named one below.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            RaiseFileError(errno, target.path, operation);
    }
    std::string name = folder + "/." + BaseName(target.path) + ".XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) RaiseFileError(errno, target.path, operation);
    return TempFile(fd, name);
}

// The replaced file's owner and group where the process may give them (as root, or a group the
// user belongs to), then its mode; a new file gets the mode of the umask.
void KeepOwnerAndMode(int fd, const SaveTarget& target, const char* operation) {
    mode_t mode = NewFileMode();
    if (target.exists) {
        if (::fchown(fd, target.st.st_uid, target.st.st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), target.st.st_gid);
        mode = target.st.st_mode & 07777;
    }
    // After the owner: a change of owner clears the set-user and set-group bits.
    if (::fchmod(fd, mode) != 0) RaiseFileError(errno, target.path, operation);
}

// A name beside the target that nothing holds yet, for linking the unnamed file to.
std::string FreshTemporaryName(const SaveTarget& target) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    const std::string stem = ParentFolder(target.path) + "/." + BaseName(target.path) + ".";
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name = stem;
    for (int i = 0; i < 8; ++i) name += kDigits[random() % 36];
    return name;
}

// Links the unnamed file at `name`; false when the name is taken.
bool LinkUnnamedFile(int fd, const std::string& name, const std::string& target, const char* operation) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno == EEXIST) return false;
    RaiseFileError(errno, target, operation);
}

// Puts the complete, synced file in the target's place. A new target is linked straight under its
// name; an old one is replaced by a rename, which readers see as one step.
void PublishPendingFile(TempFile& pending, const SaveTarget& target, const char* operation) {
    if (pending.unnamed()) {
        if (!target.exists && LinkUnnamedFile(pending.fd(), target.path, target.path, operation)) return;
        std::string name;
        do {
            name = FreshTemporaryName(target);
        } while (!LinkUnnamedFile(pending.fd(), name, target.path, operation));
        pending.named(name);
    }
    if (pending.close() != 0) RaiseFileError(errno, target.path, operation);
    if (::rename(pending.path().c_str(), target.path.c_str()) != 0)
        RaiseFileError(errno, target.path, operation);
    pending.keep();
}

}  // namespace

int FileErrorNumber(int errnoValue, const std::string& path) {
    switch (errnoValue) {
        case ENOENT:
            return IsFolder(ParentFolder(path)) ? kErrFileNotFound : kErrPathNotFound;
        case ENOTDIR:
            return kErrPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return kErrPermissionDenied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return kErrDiskFull;
        default:
            return kErrPathFileAccess;
    }
}

void RaiseFileError(int errnoValue, const std::string& path, const char* operation) {
    const int number = FileErrorNumber(errnoValue, path);
    throw RuntimeError(number, StandardDescription(number), operation);
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    if (path.empty()) RaiseFileError(ENOENT, "./", "LoadPicture");
    // O_NONBLOCK: a pipe must not hang the open; it is refused below like every non-regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) RaiseFileError(errno, path, "LoadPicture");
    TempFile guard(fd, std::string());
    struct stat st {};
    if (::fstat(fd, &st) != 0) RaiseFileError(errno, path, "LoadPicture");
    if (!S_ISREG(st.st_mode)) RaiseFileError(EISDIR, path, "LoadPicture");
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > kMaxFileBytes) Raise(kErrOutOfMemory);
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        Raise(kErrOutOfMemory);
    }
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            RaiseFileError(errno, path, "LoadPicture");
        }
        if (n == 0) break;  // the file shrank while we read it
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

void WriteFileAtomically(const std::string& path, const std::function<void(const ChunkWriter&)>& produce,
                         const char* operation) {
    const SaveTarget target = ResolveSaveTarget(path, operation);
    TempFile pending = CreatePendingFile(target, operation);
    KeepOwnerAndMode(pending.fd(), target, operation);
    off_t written = 0;
    produce([&](const void* data, std::size_t size) {
        WriteAll(pending.fd(), data, size, target.path, operation);
        // Start putting this chunk on the disk now, while the next one is made, so that the fsync
        // below has little left to wait for. Only a hint: the fsync still decides.
        ::sync_file_range(pending.fd(), written, static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
        written += static_cast<off_t>(size);
    });
    if (::fsync(pending.fd()) != 0) RaiseFileError(errno, target.path, operation);
    PublishPendingFile(pending, target, operation);
}

void WriteFileAtomically(const std::string& path, const void* data, std::size_t size, const char* operation) {
    WriteFileAtomically(
        path, [&](const ChunkWriter& write) { write(data, size); }, operation);
}

}  // namespace forms
