// The runtime error: a number and a description (and the source that raised it), thrown as a C++
// exception and caught at the handler that reports it. Pure C++, shared by every layer.
#pragma once
#include <stdexcept>
#include <string>

namespace forms {

// Error numbers the runtime raises.
enum ErrorNumber : int {
    kErrOverflow = 6,
    kErrOutOfMemory = 7,
    kErrSubscriptOutOfRange = 9,
    kErrTypeMismatch = 13,
    kErrFileNotFound = 53,
    kErrFileAlreadyOpen = 55,
    kErrDiskFull = 61,
    kErrPermissionDenied = 70,
    kErrPathNotFound = 76,
    kErrPathFileAccess = 75,
    kErrInvalidPicture = 481,
    kErrCancel = 32755,  // the user cancelled a common dialog
};

class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int number, std::string description, std::string source = {})
        : std::runtime_error(description), m_number(number), m_description(std::move(description)),
          m_source(std::move(source)) {}

    int number() const { return m_number; }
    const std::string& description() const { return m_description; }
    const std::string& source() const { return m_source; }

private:
    int m_number;
    std::string m_description;
    std::string m_source;
};

// The standard description of an error number (Chinese texts of the runtime), or a generic
// "应用程序定义的错误或对象定义的错误" for numbers without one.
std::string StandardDescription(int number);

// Throws RuntimeError(number, StandardDescription(number)).
[[noreturn]] void Raise(int number);

}  // namespace forms
