// File access of the picture loader and saver: whole-file reads and atomic writes on POSIX, with
// every failure turned into the runtime error of its cause (missing file or folder, no
// permission, full disk, other access errors).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace forms {

// The runtime error number for a failed file operation on `path` with the given errno:
// ENOENT gives 53 when the containing folder exists and 76 when it does not; ENOTDIR 76;
// EACCES, EPERM, EROFS 70; ENOSPC, EDQUOT, EFBIG 61; everything else 75.
int FileErrorNumber(int errnoValue, const std::string& path);

// Throws the RuntimeError of FileErrorNumber, with `operation` as its source.
[[noreturn]] void RaiseFileError(int errnoValue, const std::string& path, const char* operation);

// The whole content of a regular file. A folder raises 75; errors as above.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

// Writes a file produced in pieces by `produce`, which calls `write(data, size)` as often as it
// likes. The content goes into an unnamed temporary file in the target's folder (O_TMPFILE), which
// is given a name and renamed over the target only when everything was written and synced, so a
// failure, or a process killed part way, leaves the old file as it was and nothing beside it.
// Where the file system has no unnamed files, a named temporary file in the same folder serves
// (removed on every failure the process survives). A symbolic link is followed and its target
// replaced. A file that is replaced keeps its mode, and its owner and group where the process may
// set them. An existing file that may not be written raises 70 untouched. Anything that is not a
// regular file (a named pipe, a socket, a device) is refused with 75 at once, without opening it,
// so a pipe nobody reads cannot block the save. `operation` names the source of the errors.
using ChunkWriter = std::function<void(const void* data, std::size_t size)>;
void WriteFileAtomically(const std::string& path,
                         const std::function<void(const ChunkWriter& write)>& produce,
                         const char* operation = "SavePicture");

// The same for bytes already in memory.
void WriteFileAtomically(const std::string& path, const void* data, std::size_t size,
                         const char* operation = "SavePicture");

}  // namespace forms
