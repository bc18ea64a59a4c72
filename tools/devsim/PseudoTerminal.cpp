/*
 * Opens a terminal pair, keeps both ends for the object's lifetime and can publish the slave's
 * path under a symbolic link. LinkSlaveAt records the link only once it is in place, and Unlink,
 * which the destructor also calls, relies on that record to know what it may remove.
 */
#include "PseudoTerminal.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace devsim {
namespace fs = std::filesystem;

PseudoTerminal::PseudoTerminal()
{
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    raw.c_cflag |= CREAD | CLOCAL;
    cfsetispeed(&raw, B115200);
    cfsetospeed(&raw, B115200);
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0)
        throw std::system_error(errno, std::generic_category(), "openpty");
    slavePath_ = name;
    // Keeps both ends from leaking into a program started by exec.
    for (int fd : {master_, slave_})
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    // The present flags are read first so that only O_NONBLOCK is added; a read with nothing
    // waiting then fails at once instead of blocking.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PseudoTerminal::~PseudoTerminal()
{
    // The link goes while the slave is still open, before the system can give its name to another
    // terminal.
    Unlink();
    if (slave_ >= 0)
        close(slave_);
    if (master_ >= 0)
        close(master_);
}

void PseudoTerminal::LinkSlaveAt(const fs::path& link)
{
    std::error_code ec;
    const auto status = fs::symlink_status(link, ec);
    if (fs::exists(status) && !fs::is_symlink(status))
        throw std::runtime_error("refusing to replace " + link.string() + ": it is not a symbolic link");
    // Made beside the target and renamed over it, so the link never dangles half-made.
    fs::path temporary = link;
    // The process id keeps simulators running side by side from using the same temporary name.
    temporary += ".devsim-" + std::to_string(getpid());
    // create_symlink fails on an existing name, so a leftover must go first.
    fs::remove(temporary, ec);
    fs::create_symlink(slavePath_, temporary);
    fs::rename(temporary, link, ec);
    if (ec) {
        fs::remove(temporary);
        throw std::runtime_error("cannot link " + link.string() + ": " + ec.message());
    }
    link_ = link;
}

void PseudoTerminal::Unlink()
{
    if (link_.empty())
        return;
    std::error_code ec;
    // Another run may have replaced the link since; comparing its target leaves that run's link
    // alone.
    if (fs::is_symlink(fs::symlink_status(link_, ec)) && fs::read_symlink(link_, ec) == fs::path(slavePath_))
        fs::remove(link_, ec);
    link_.clear();
}

} // namespace devsim
