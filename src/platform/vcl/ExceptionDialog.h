#pragma once
// The application's default exception handler: what escapes an event handler
// is shown in a message box and the event loop goes on, so a throwing handler
// never ends the program (and never unwinds through Qt, which it must not).
#include <exception>
#include <functional>

// Shows the exception being handled in an error box (caption "Kantrelo", OK,
// stop icon); call it inside a catch block only.
void ShowCurrentException() noexcept;

// Runs `call`; an exception that escapes it is shown as above. A foreign
// exception is shown with an empty text, as the framework shows it.
// Returns false when something was caught.
bool RunGuarded(const std::function<void()>& call) noexcept;
