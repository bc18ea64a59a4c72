#pragma once
// A pseudo-terminal in raw mode whose slave end the master program opens as
// its serial port. The simulator keeps the slave open too, so that reads on the
// master never fail while no client is attached.
#include <filesystem>
#include <string>

namespace devsim {

class PseudoTerminal {
public:
    // Throws std::system_error when no pseudo-terminal can be made.
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int MasterFd() const { return master_; }
    const std::string& SlavePath() const { return slavePath_; }

    // Makes `link` a symbolic link to the slave end. An existing symbolic link
    // (left by an earlier run) is replaced; any other existing file is refused
    // with std::runtime_error, never removed.
    void LinkSlaveAt(const std::filesystem::path& link);
    // Removes the link, if it still points at this terminal.
    void Unlink();

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::filesystem::path link_;
};

} // namespace devsim
