/*
 * Turns port names into device paths and lists the ports found. Resolving follows links before it
 * tests the device, so a link is judged by where it ends. Listing joins the reported names with
 * what the device folder holds, and takes the reported ones without testing them.
 */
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

std::string SerialPortPathOf(const std::string& portName)
{
    return portName.empty() || portName.find('/') != std::string::npos ? portName : "/dev/" + portName;
}

std::vector<std::string> ListSerialPorts(const std::filesystem::path& devFolder,
                                         const std::vector<std::string>& reported)
{
    std::vector<std::string> paths;
    for (const std::string& name : reported)
        if (!name.empty())
            paths.push_back(name.find('/') == std::string::npos ? (devFolder / name).string() : name);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(devFolder, ec)) {
        const std::string name = entry.path().filename().string();
        const bool adapter = name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0;
        std::error_code typeError;
        if (adapter && std::filesystem::is_character_file(entry.path(), typeError))
            paths.push_back(entry.path().string());
    }
    // A folder that cannot be opened sets the error code and yields no entries, so without a by-id
    // folder the ports gathered so far still stand.
    for (const auto& entry : std::filesystem::directory_iterator(devFolder / "serial" / "by-id", ec)) {
        std::error_code typeError; // follows the link: a dangling one is left out
        if (std::filesystem::is_character_file(entry.path(), typeError))
            paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    // unique drops only equal neighbours, hence the sort before it; a by-id link and the node it
    // leads to are different paths, and both stay.
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

ResolvedPortPath ResolveSerialPortPath(const std::string& portName)
{
    if (portName.empty())
        return Failed(SerialPortError::NotFound);
    const std::string given = portName.find('/') == std::string::npos ? "/dev/" + portName : portName;

    std::error_code ec;
    // Resolved before the prefix test below: an existing "/dev/../tmp/x" becomes "/tmp/x" and is
    // refused, where the given text would have passed.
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
    // The slash after "dev" counts: "/device/x" fails here. A node that vanished since it was
    // resolved gets the same error.
    if (text.rfind("/dev/", 0) != 0 || ::stat(text.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return Failed(SerialPortError::NotUnderDev);
    ResolvedPortPath resolved;
    resolved.path = text;
    return resolved;
}
