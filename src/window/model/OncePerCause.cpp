/*
 * The set's insert tells whether a cause is new, so a repeated cause stays silent.
 */
#include "window/model/OncePerCause.h"

#include "lib/Journal.h"

OncePerCause::OncePerCause() : report_([](const std::string& text) { WriteToLog(text, LogError); }) {}

void OncePerCause::Report(const std::string& cause, const std::string& text)
{
    if (seen_.insert(cause).second && report_)
        report_(text);
}
