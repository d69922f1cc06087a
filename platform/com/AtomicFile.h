// Writing a whole file atomically (a temporary file beside the target is written, flushed and
// renamed over it; missing parent folders are created; a symbolic link is followed, so the link
// stays and its target is replaced; an existing file keeps its mode and, where allowed, its owner), reading
// one whole, and the escaping of strings in this layer's text files. Internal to this layer.
#pragma once
#include <string>

namespace com {

// False and *error set when any step fails; the target is then untouched and no temporary is left.
bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string* error);
// False when the file does not exist (error empty) or cannot be read (error set).
bool ReadWholeFile(const std::string& path, std::string* contents, std::string* error);

// Escapes \\, ", and the control characters \n \r \t (others as \xHH) so the text fits on one line.
std::string EscapeText(const std::string& text);
// The reverse; false on a bad or unfinished escape.
bool UnescapeText(const std::string& text, std::string* out);

}  // namespace com
