/*
 * Turns the exception in flight into an error box: RunGuarded catches it, ShowCurrentException
 * rethrows it to learn its type, and ShowText displays it, falling back to stderr when the box
 * throws.
 */
#include "platform/vcl/ExceptionDialog.h"

#include <iostream>

#include "platform/DialogService.h"

namespace {
constexpr const char* kApplicationTitle = "Kantrelo";

void ShowText(const std::string& text) noexcept
{
    try {
        Dialogs().MessageBox(text, kApplicationTitle, MB_OK | MB_ICONSTOP);
    } catch (...) {
        // The box itself failed: the text must still reach someone.
        std::cerr << "[" << kApplicationTitle << "] " << text << '\n';
    }
}
} // namespace

void ShowCurrentException() noexcept
{
    try {
        // With no exception being handled, a bare throw calls std::terminate, which neither catch
        // below can stop.
        throw;
    } catch (const std::exception& e) {
        ShowText(e.what());
    } catch (...) {
        ShowText("");
    }
}

bool RunGuarded(const std::function<void()>& call) noexcept
{
    try {
        call();
        return true;
    } catch (...) {
        ShowCurrentException();
    }
    return false;
}
