// File access of the picture loader and saver on POSIX: errno to runtime error, whole-file reads,
// atomic writes through a temporary file and a rename.
#include "platform/forms/PictureFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>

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

// Closes the descriptor and removes the temporary file unless the write was completed.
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

  private:
    int m_fd;
    std::string m_path;
};

void WriteAll(int fd, const void* data, std::size_t size, const std::string& path) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            RaiseFileError(errno, path, "SavePicture");
        }
        if (n == 0) RaiseFileError(ENOSPC, path, "SavePicture");
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes straight into an existing device or pipe.
void WriteInPlace(const std::string& path, const std::function<void(const ChunkWriter&)>& produce) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) RaiseFileError(errno, path, "SavePicture");
    TempFile guard(fd, std::string());
    produce([&](const void* data, std::size_t size) { WriteAll(fd, data, size, path); });
    if (guard.close() != 0) RaiseFileError(errno, path, "SavePicture");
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

void WriteFileAtomically(const std::string& path, const std::function<void(const ChunkWriter&)>& produce) {
    if (path.empty() || path.back() == '/') RaiseFileError(EISDIR, path, "SavePicture");
    std::string target = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(path.c_str(), resolved)) RaiseFileError(errno, path, "SavePicture");
        target = resolved;
    }
    mode_t mode = NewFileMode();
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) RaiseFileError(EISDIR, target, "SavePicture");
        if (!S_ISREG(st.st_mode)) return WriteInPlace(target, produce);
        if (::access(target.c_str(), W_OK) != 0) RaiseFileError(errno, target, "SavePicture");
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        RaiseFileError(errno, target, "SavePicture");
    }
    std::string tmpl = ParentFolder(target) + "/." + BaseName(target) + ".XXXXXX";
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) RaiseFileError(errno, target, "SavePicture");
    TempFile temp(fd, tmpl);
    if (::fchmod(fd, mode) != 0) RaiseFileError(errno, target, "SavePicture");
    off_t written = 0;
    produce([&](const void* data, std::size_t size) {
        WriteAll(fd, data, size, target);
        // Start putting this chunk on the disk now, while the next one is made, so that the fsync
        // below has little left to wait for. Only a hint: the fsync still decides.
        ::sync_file_range(fd, written, static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
        written += static_cast<off_t>(size);
    });
    if (::fsync(fd) != 0) RaiseFileError(errno, target, "SavePicture");
    if (temp.close() != 0) RaiseFileError(errno, target, "SavePicture");
    if (::rename(temp.path().c_str(), target.c_str()) != 0) RaiseFileError(errno, target, "SavePicture");
    temp.keep();
}

}  // namespace forms
