#pragma once
// While it lives, LC_NUMERIC is a locale whose decimal point is the two-byte
// U+066B, as a user's locale is set by the window's toolkit at start: printf
// writes that point, a locale-free conversion does not. The locale is made by
// localedef in a temporary folder; Available() is false where that fails.
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/TempFolder.h"

class NumericLocale {
public:
    NumericLocale()
    {
        if (const char* old = std::getenv("LOCPATH"))
            oldPath_ = old;
        oldLocale_ = std::setlocale(LC_NUMERIC, nullptr);
        std::ofstream(folder_ / "numeric.src")
            << "LC_NUMERIC\ndecimal_point \"<U066B>\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n";
        // -c: the other categories are left out on purpose (it then exits 1).
        const std::string command = "localedef -c -i '" + (folder_ / "numeric.src").string() + "' -f UTF-8 '" +
                                    (folder_ / "wide").string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) == -1)
            return;
        ::setenv("LOCPATH", folder_.Path().c_str(), 1);
        available_ = std::setlocale(LC_NUMERIC, "wide") != nullptr;
    }
    ~NumericLocale()
    {
        std::setlocale(LC_NUMERIC, oldLocale_.c_str());
        if (oldPath_)
            ::setenv("LOCPATH", oldPath_->c_str(), 1);
        else
            ::unsetenv("LOCPATH");
    }
    NumericLocale(const NumericLocale&) = delete;
    NumericLocale& operator=(const NumericLocale&) = delete;

    bool Available() const { return available_; }

private:
    TempFolder folder_;
    std::optional<std::string> oldPath_;
    std::string oldLocale_;
    bool available_ = false;
};
