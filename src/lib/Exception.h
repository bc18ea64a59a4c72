#pragma once
// The program's general exception. Programming errors (a name the loaded map
// lacks, an impossible section) and refused typed values are thrown as this
// class with a text that is shown to the user as it stands; the GUI's last
// handler shows what() in a message box.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};
