// Standard descriptions of the runtime's error numbers.
#include "RuntimeError.h"

#include <map>

namespace forms {

// Looks up the text for an error number in a table built on the first call and kept for the run; a
// number without an entry gets the generic text.
std::string StandardDescription(int number) {
    static const std::map<int, std::string> kTexts = {
        {5, "无效的过程调用或参数"},
        {kErrOverflow, "溢出"},
        {kErrOutOfMemory, "内存溢出"},
        {kErrSubscriptOutOfRange, "下标越界"},
        {11, "除数为零"},
        {kErrTypeMismatch, "类型不匹配"},
        {52, "文件名或文件号错误"},
        {kErrFileNotFound, "文件未找到"},
        {kErrFileAlreadyOpen, "文件已打开"},
        {57, "设备 I/O 错误"},
        {kErrDiskFull, "磁盘已满"},
        {kErrPermissionDenied, "没有权限"},
        {kErrPathFileAccess, "路径/文件访问错误"},
        {kErrPathNotFound, "路径未找到"},
        {380, "无效的属性值"},
        {kErrInvalidPicture, "无效图片"},
        {kErrCancel, "选取了“取消”"},
    };
    auto it = kTexts.find(number);
    return it != kTexts.end() ? it->second : std::string("应用程序定义的错误或对象定义的错误");
}

// Leaves the source empty; code that has one to give, such as a file path, constructs RuntimeError
// itself.
void Raise(int number) { throw RuntimeError(number, StandardDescription(number)); }

}  // namespace forms
