#include "comm/SerialPortPath.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

namespace {

ResolvedPortPath Failed(SerialPortError error, int systemError = 0)
{
    ResolvedPortPath resolved;
    resolved.failure.error = error;
    resolved.failure.systemError = systemError;
    return resolved;
}

} // namespace

ResolvedPortPath ResolveSerialPortPath(const std::string& portName)
{
    if (portName.empty())
        return Failed(SerialPortError::NotFound);
    const std::string given = portName.find('/') == std::string::npos ? "/dev/" + portName : portName;

    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(given, ec);
    if (ec) {
        if (ec.value() == ENOENT || ec.value() == ENOTDIR)
            return Failed(SerialPortError::NotFound);
        if (ec.value() == EACCES)
            return Failed(SerialPortError::PermissionDenied);
        return Failed(SerialPortError::System, ec.value());
    }
    const std::string text = real.string();
    struct stat info {};
    if (text.rfind("/dev/", 0) != 0 || ::stat(text.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return Failed(SerialPortError::NotUnderDev);
    ResolvedPortPath resolved;
    resolved.path = text;
    return resolved;
}
