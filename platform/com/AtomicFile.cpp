// Atomic whole-file writes and whole-file reads.
#include "platform/com/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace com {
namespace {

// Works from the outermost folder inwards: for "/a/b/f" it tries "/a", then "/a/b", and leaves "f"
// alone. The search starts at index 1 so that a leading slash does not produce an empty folder
// name.
bool makeParents(const std::string& path, std::string* error) {
    for (std::size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
        const std::string dir = path.substr(0, pos);
        // EEXIST counts as success, so a folder that another process creates at the same moment
        // does no harm. If the existing entry is a plain file, the next mkdir or the mkstemp in
        // WriteFileAtomically fails instead.
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
            *error = "cannot create folder " + dir + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

// The file a path names, following symbolic links (also a dangling one: its target is created).
// Relative link targets count from the link's folder. False when the links loop.
bool resolveLinks(const std::string& path, std::string* target, std::string* error) {
    std::string p = path;
    // Each pass follows one link, and the bound is what ends a loop such as a -> b -> a.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        // A failed lstat also ends the walk, because a target that does not exist yet is a valid
        // place to write.
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *target = p;
            return true;
        }
        // Some file systems report size 0 for a link, hence the fallback of 255. The extra byte
        // reveals truncation: readlink cuts silently, so a completely filled buffer is treated as
        // a failure below.
        std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = readlink(p.c_str(), buf.data(), buf.size());
        if (n < 0 || static_cast<std::size_t>(n) >= buf.size()) break;
        const std::string link(buf.data(), static_cast<std::size_t>(n));
        const auto slash = p.find_last_of('/');
        // A link "/etc/a" to "b" gives "/etc/" + "b"; an absolute target replaces the whole path.
        p = link.front() == '/' || slash == std::string::npos ? link : p.substr(0, slash + 1) + link;
    }
    *error = "cannot follow the symbolic links of " + path;
    return false;
}

}  // namespace

bool WriteFileAtomically(const std::string& linkPath, const std::string& contents, std::string* error) {
    // The temporary file goes beside the real file, so the rename replaces it and not a link to it.
    std::string path;
    if (!resolveLinks(linkPath, &path, error)) return false;
    if (!makeParents(path, error)) return false;
    // An existing file keeps its mode (and, where the process may, its owner and group).
    struct stat old;
    // Taken before anything is written, since after the rename the old mode and owner could no
    // longer be read.
    const bool existed = stat(path.c_str(), &old) == 0;
    std::string tmpl = path + ".tmp-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    // mkstemp overwrites the X characters in place, so it needs a writable, null-terminated
    // buffer. Staying in the target's folder keeps both names on one file system, which rename
    // requires.
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        *error = "cannot create a temporary file beside " + path + ": " + std::strerror(errno);
        return false;
    }
    const char* p = contents.data();
    std::size_t left = contents.size();
    bool ok = true;
    // write may take only part of the data, so the loop advances by what was accepted. An
    // interrupted call is repeated; a result of 0 counts as failure, which prevents endless
    // spinning.
    while (ok && left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else {
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    // mkstemp creates the file with mode 0600, so without this step a new file would be readable
    // by its owner only. The mask drops the file type bits from st_mode.
    if (ok && fchmod(fd, existed ? (old.st_mode & 07777) : 0644) != 0) ok = false;
    if (ok && existed && (old.st_uid != geteuid() || old.st_gid != getegid()))
        (void)!fchown(fd, old.st_uid, old.st_gid);  // refused for others' files unless privileged
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on an incomplete file.
    if (ok && fsync(fd) != 0) ok = false;
    // Runs after a failure too, so the descriptor is not leaked. Its own error counts because some
    // file systems report a delayed write error only here.
    if (close(fd) != 0) ok = false;
    if (ok && rename(name.data(), path.c_str()) != 0) ok = false;
    if (!ok) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        unlink(name.data());
    }
    return ok;
}

// Clearing the error first lets callers tell a missing file (false, empty error) from an
// unreadable one (false, error set).
bool ReadWholeFile(const std::string& path, std::string* contents, std::string* error) {
    error->clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (access(path.c_str(), F_OK) == 0) *error = "cannot read " + path;
        return false;
    }
    std::ostringstream s;
    // For an empty file this sets the fail bit on s, not on in, so the call still succeeds with
    // empty contents.
    s << in.rdbuf();
    if (in.bad()) {
        *error = "cannot read " + path;
        return false;
    }
    *contents = s.str();
    return true;
}

std::string EscapeText(const std::string& text) {
    std::string out;
    // The bytes are read as unsigned so that UTF-8 bytes from 0x80 up pass through unchanged; as
    // negative values they would satisfy c < 0x20.
    for (unsigned char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Byte 0x1B gives the digits 1 and B, written as \x1B. Two digits are always
                // written, because UnescapeText reads exactly two.
                if (c < 0x20 || c == 0x7F) {
                    const char* hex = "0123456789ABCDEF";
                    out += "\\x";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

// On failure *out holds the text decoded so far, so callers must check the result before using it.
bool UnescapeText(const std::string& text, std::string* out) {
    out->clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            *out += text[i];
            continue;
        }
        if (++i >= text.size()) return false;
        switch (text[i]) {
            case '\\':
                *out += '\\';
                break;
            case '"':
                *out += '"';
                break;
            case 'n':
                *out += '\n';
                break;
            case 'r':
                *out += '\r';
                break;
            case 't':
                *out += '\t';
                break;
            case 'x': {
                // Here i stands on the 'x', so i + 2 is the index of the second digit.
                if (i + 2 >= text.size()) return false;  // needs two digits after the 'x'
                int v = 0;
                for (int k = 1; k <= 2; ++k) {
                    const char h = text[i + k];
                    v <<= 4;
                    if (h >= '0' && h <= '9')
                        v |= h - '0';
                    else if (h >= 'A' && h <= 'F')
                        v |= h - 'A' + 10;
                    else if (h >= 'a' && h <= 'f')
                        v |= h - 'a' + 10;
                    else
                        return false;
                }
                *out += static_cast<char>(v);
                // Moves to the second digit; the loop's own increment then steps past it.
                i += 2;
                break;
            }
            default:
                return false;
        }
    }
    return true;
}

}  // namespace com
