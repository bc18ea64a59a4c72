#include "comm/SerialPortPath.h"

#include <sys/stat.h>

#include <algorithm>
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

std::vector<std::string> ListSerialPorts(const std::filesystem::path& devFolder,
                                         const std::vector<std::string>& reported)
{
    std::vector<std::string> names;
    for (const std::string& name : reported)
        if (!name.empty())
            names.push_back(name);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(devFolder, ec)) {
        const std::string name = entry.path().filename().string();
        const bool adapter = name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0;
        std::error_code typeError;
        if (adapter && std::filesystem::is_character_file(entry.path(), typeError))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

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
