// SavePicture: an uncompressed 24-bit BMP whatever the name, row padding at widths 1 to 33, the
// name kept as given, atomic replacement (a failed or killed save leaves the old file and no
// temporary, a replaced file keeps its owner, group and mode), non-regular files refused at once,
// and the error numbers of a missing folder, a folder that may not be written, a full disk.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <set>
#include <string>

#include <QImage>

#include "picture_fixtures.h"
#include "platform/forms/Picture.h"
#include "platform/forms/PictureFile.h"
#include "platform/forms/RuntimeError.h"

namespace {

using fixtures::Bytes;

raster::Surface Pattern(int w, int h, unsigned seed) {
    raster::Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned v = (x * 73u + y * 151u + seed * 977u) * 2654435761u;
            s.at(x, y) = 0xFF000000u | (v >> 8 & 0xFFFFFFu);
        }
    return s;
}

int ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const forms::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
        ::closedir(d);
    }
    return names;
}

std::uint32_t U32At(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}

TEST(SavePicture, RoundTripsEveryRowPadding) {
    fixtures::Scratch dir;
    for (int w = 1; w <= 33; ++w) {
        SCOPED_TRACE("width " + std::to_string(w));
        const raster::Surface image = Pattern(w, 3, static_cast<unsigned>(w));
        const std::string path = dir.path(std::to_string(w) + "-wide.bmp");
        forms::SavePicture(image, path);
        const Bytes file = fixtures::ReadAll(path);
        const std::size_t rowBytes = (static_cast<std::size_t>(w) * 3 + 3) / 4 * 4;
        ASSERT_EQ(file.size(), 54 + rowBytes * 3);
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        EXPECT_EQ(U32At(file, 2), file.size());
        EXPECT_EQ(U32At(file, 22), 3u) << "positive height: bottom-up rows";
        EXPECT_EQ(file[28], 24) << "24 bits a pixel";
        EXPECT_EQ(U32At(file, 30), 0u) << "uncompressed";
        // The first stored row is the bottom one; its first pixel in B, G, R order.
        const std::uint32_t p = image.at(0, 2);
        EXPECT_EQ(file[54], p & 0xFF);
        EXPECT_EQ(file[56], (p >> 16) & 0xFF);
        const forms::Picture back = forms::LoadPicture(path);
        ASSERT_TRUE(back.surface() == image) << "pixels differ after loading the saved file";
        // Qt's own reader as an independent check of the writer.
        const QImage qt(QString::fromStdString(path), "BMP");
        ASSERT_EQ(qt.size(), QSize(w, 3));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(qt.pixel(x, y), image.at(x, y))
                    << "Qt reads (" << x << ", " << y << ") differently";
    }
}

TEST(SavePicture, AlwaysBmpUnderExactlyTheNameGiven) {
    fixtures::Scratch dir;
    for (const char* name : {"photo.jpg", "noextension", "picture.BMP", "图片.gif"}) {
        SCOPED_TRACE(name);
        forms::SavePicture(Pattern(4, 4, 1), dir.path(name));
        const Bytes file = fixtures::ReadAll(dir.path(name));
        ASSERT_GE(file.size(), 2u);
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
    }
    EXPECT_EQ(Entries(dir.dir.path().toStdString()),
              (std::set<std::string>{"photo.jpg", "noextension", "picture.BMP", "图片.gif"}));
}

TEST(SavePicture, ReplacesAnOldFileKeepingItsModeAndFollowsLinks) {
    fixtures::Scratch dir;
    const std::string old = dir.write("old.bmp", std::string("old content"));
    ::chmod(old.c_str(), 0640);
    ASSERT_EQ(::symlink(old.c_str(), dir.path("link.bmp").c_str()), 0);
    forms::SavePicture(Pattern(2, 2, 3), dir.path("link.bmp"));
    struct stat st {};
    ASSERT_EQ(::lstat(dir.path("link.bmp").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    ASSERT_EQ(::stat(old.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_TRUE(forms::LoadPicture(old).surface() == Pattern(2, 2, 3));
}

TEST(SavePicture, MissingOrBadFoldersAndEmptyImages) {
    fixtures::Scratch dir;
    const std::string file = dir.write("plain.txt", std::string("x"));
    const raster::Surface image = Pattern(3, 3, 2);
    const struct {
        const char* name;
        std::string path;
        int number;
    } cases[] = {
        {"missing folder", dir.path("no/such/a.bmp"), forms::kErrPathNotFound},
        {"parent is a file", file + "/a.bmp", forms::kErrPathNotFound},
        {"a folder", dir.dir.path().toStdString(), forms::kErrPathFileAccess},
        {"empty name", "", forms::kErrPathFileAccess},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf([&] { forms::SavePicture(image, c.path); }), c.number) << c.name;
    }
    EXPECT_EQ(ErrorOf([&] { forms::SavePicture(raster::Surface(), dir.path("e.bmp")); }), 481);
    EXPECT_EQ(fixtures::ReadAll(file), Bytes{'x'});
    EXPECT_EQ(Entries(dir.dir.path().toStdString()), std::set<std::string>{"plain.txt"});
}

// Sets or clears the immutable attribute, which keeps even root from creating files in a folder.
bool SetImmutable(const std::string& folder, bool on) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

TEST(SavePicture, FolderThatMayNotBeWrittenKeepsTheOldFile) {
    fixtures::Scratch dir;
    const std::string folder = dir.path("locked");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string old = folder + "/keep.bmp";
    { std::ofstream(old) << "old picture"; }
    bool locked = false;
    if (::geteuid() == 0) {
        locked = SetImmutable(folder, true);
    } else {
        locked = ::chmod(folder.c_str(), 0555) == 0;
    }
    if (!locked) GTEST_SKIP() << "cannot make a folder unwritable here";
    const int number = ErrorOf([&] { forms::SavePicture(Pattern(5, 5, 4), old); });
    if (::geteuid() == 0) {
        SetImmutable(folder, false);
    } else {
        ::chmod(folder.c_str(), 0755);
    }
    EXPECT_EQ(number, forms::kErrPermissionDenied);
    EXPECT_EQ(fixtures::ReadAll(old), (Bytes{'o', 'l', 'd', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}));
    EXPECT_EQ(Entries(folder), std::set<std::string>{"keep.bmp"});
}

TEST(SavePicture, WriteFailingMidwayKeepsTheOldFileAndLeavesNoTemporary) {
    // A file-size limit makes the write of the new content fail part way, as a full disk would.
    fixtures::Scratch dir;
    const std::string old = dir.write("old.bmp", std::string("old picture"));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int number = ErrorOf([&] { forms::SavePicture(Pattern(200, 200, 5), old); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(number, forms::kErrDiskFull);
    EXPECT_EQ(fixtures::ReadAll(old), (Bytes{'o', 'l', 'd', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}));
    EXPECT_EQ(Entries(dir.dir.path().toStdString()), std::set<std::string>{"old.bmp"});
}

// Makes a node of each kind that is not a regular file; false where it may not be made here.
bool MakeNode(const std::string& kind, const std::string& path) {
    if (kind == "fifo") return ::mkfifo(path.c_str(), 0666) == 0;
    if (kind == "full device") return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    if (kind == "null device") return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);  // kind == "socket"
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    path.copy(address.sun_path, path.size());
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// A pipe nobody reads, a socket and devices: refused with 75 without being opened (an open for
// writing would wait for a reader forever), the node left as it was and nothing beside it. The
// alarm ends the test process instead of hanging it if a save ever blocks.
TEST(SavePicture, NonRegularFilesAreRefusedAtOnceAndLeftAlone) {
    for (const std::string kind : {"fifo", "socket", "full device", "null device"}) {
        SCOPED_TRACE(kind);
        fixtures::Scratch dir;
        const std::string node = dir.path("node");
        if (!MakeNode(kind, node)) {
            ADD_FAILURE() << "cannot make a " << kind << " here";
            continue;
        }
        struct stat before {};
        ASSERT_EQ(::lstat(node.c_str(), &before), 0);
        ::alarm(10);
        const int number = ErrorOf([&] { forms::SavePicture(Pattern(8, 8, 6), node); });
        ::alarm(0);
        EXPECT_EQ(number, forms::kErrPathFileAccess);
        struct stat after {};
        ASSERT_EQ(::lstat(node.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode) << "the node was replaced";
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(Entries(dir.dir.path().toStdString()), std::set<std::string>{"node"});
    }
}

// A new file gets the mode the umask leaves (the umask itself unchanged by the save).
TEST(SavePicture, NewFileFollowsTheUmask) {
    fixtures::Scratch dir;
    const mode_t saved = ::umask(027);
    forms::SavePicture(Pattern(2, 2, 2), dir.path("new.bmp"));
    const mode_t during = ::umask(saved);
    EXPECT_EQ(during, 027u);
    struct stat st {};
    ASSERT_EQ(::stat(dir.path("new.bmp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// As root the replacement would otherwise belong to root: the old file's owner and group stay,
// and so does its mode.
TEST(SavePicture, ReplacedFileKeepsItsOwnerGroupAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    fixtures::Scratch dir;
    const std::string old = dir.write("shared.bmp", std::string("old content"));
    ASSERT_EQ(::chown(old.c_str(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(old.c_str(), 0604), 0);
    forms::SavePicture(Pattern(3, 3, 1), old);
    struct stat st {};
    ASSERT_EQ(::stat(old.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_TRUE(forms::LoadPicture(old).surface() == Pattern(3, 3, 1));
}

// A child process writes 64 MiB over an old file and tells us when half is written; it is stopped
// there (the folder holds the old file alone: the content in progress has no name) and killed.
// Afterwards only the old file remains, whole.
TEST(WriteFileAtomically, KilledWriteLeavesOnlyTheOldFile) {
    fixtures::Scratch dir;
    const std::string target = dir.write("big.bmp", std::string("old picture"));
    const std::string folder = dir.dir.path().toStdString();
    int halfway[2];
    ASSERT_EQ(::pipe(halfway), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(halfway[0]);
        const std::vector<char> chunk(1 << 20, 'x');
        try {
            forms::WriteFileAtomically(target, [&](const forms::ChunkWriter& write) {
                for (int i = 0; i < 64; ++i) {
                    write(chunk.data(), chunk.size());
                    if (i == 31 && ::write(halfway[1], "h", 1) != 1) ::_exit(2);
                    if (i == 31) ::pause();  // mid-write until the parent ends this process
                }
            });
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    ::close(halfway[1]);
    char signal = 0;
    ASSERT_EQ(::read(halfway[0], &signal, 1), 1) << "the child ended before half was written";
    ::close(halfway[0]);
    ASSERT_EQ(::kill(child, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    EXPECT_TRUE(WIFSTOPPED(status));
    EXPECT_EQ(Entries(folder), std::set<std::string>{"big.bmp"}) << "while stopped mid-write";
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Entries(folder), std::set<std::string>{"big.bmp"}) << "after the kill";
    EXPECT_EQ(fixtures::ReadAll(target), (Bytes{'o', 'l', 'd', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}));
}

// Where unnamed files cannot be named (no /proc: a child process in a mount namespace of its own
// with an empty /proc) the save goes through a named temporary file beside the target: the file is
// replaced whole, and a write failing part way leaves the old file and no temporary.
TEST(WriteFileAtomically, NamedTemporaryWhereUnnamedFilesCannotBeNamed) {
    fixtures::Scratch dir;
    const std::string folder = dir.dir.path().toStdString();
    const std::string target = dir.write("picture.bmp", std::string("old picture"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Private mounts first, so that nothing mounted here reaches the parent's namespace.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
            ::_exit(77);
        if (::access("/proc/self/fd", F_OK) == 0) ::_exit(10);
        try {
            forms::SavePicture(Pattern(20, 10, 4), target);
        } catch (...) {
            ::_exit(11);
        }
        if (Entries(folder) != std::set<std::string>{"picture.bmp"}) ::_exit(12);
        if (!(forms::LoadPicture(target).surface() == Pattern(20, 10, 4))) ::_exit(13);
        const Bytes saved = fixtures::ReadAll(target);
        rlimit small{4096, 4096};
        std::signal(SIGXFSZ, SIG_IGN);
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(14);
        if (ErrorOf([&] { forms::SavePicture(Pattern(200, 200, 5), target); }) != forms::kErrDiskFull)
            ::_exit(15);
        if (Entries(folder) != std::set<std::string>{"picture.bmp"}) ::_exit(16);
        if (fixtures::ReadAll(target) != saved) ::_exit(17);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace of our own here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "step " << WEXITSTATUS(status) << " failed in the child";
}

// Bytes already in memory, under the caller's operation name: written exactly, into a new file and
// over an old one; a failure names the operation.
TEST(WriteFileAtomically, BytesInMemoryAndTheOperationNamed) {
    fixtures::Scratch dir;
    const std::string fresh = dir.path("fresh.png");
    const Bytes bytes{0x89, 'P', 'N', 'G', 0, 1, 2};
    forms::WriteFileAtomically(fresh, bytes.data(), bytes.size(), "Export");
    EXPECT_EQ(fixtures::ReadAll(fresh), bytes);
    const std::string old = dir.write("old.png", std::string("previous"));
    forms::WriteFileAtomically(old, bytes.data(), bytes.size(), "Export");
    EXPECT_EQ(fixtures::ReadAll(old), bytes);
    EXPECT_EQ(Entries(dir.dir.path().toStdString()), (std::set<std::string>{"fresh.png", "old.png"}));
    try {
        forms::WriteFileAtomically(dir.path("missing/x.png"), bytes.data(), bytes.size(), "Export");
        ADD_FAILURE() << "a missing folder was written";
    } catch (const forms::RuntimeError& e) {
        EXPECT_EQ(e.number(), forms::kErrPathNotFound);
        EXPECT_EQ(e.source(), "Export");
    }
}

}  // namespace
