/*
 * Gathers the output in memory and hands it to WriteTableFile in one step on Close, which the
 * destructor also calls.
 */
#include "lib/FormattedWriter.h"

#include <exception>

#include "lib/CommaLocale.h"
#include "lib/TableFileText.h"

TStdStreamFormattedWriter::TStdStreamFormattedWriter(const std::filesystem::path& fileName)
    : fileName_(fileName), uncaughtAtStart_(std::uncaught_exceptions())
{
    stream_.imbue(CommaLocale());
    if (!CanCreateFile(fileName_))
        stream_.setstate(std::ios::badbit);
}

TStdStreamFormattedWriter::~TStdStreamFormattedWriter()
{
    // Comparing counts, not testing for zero, lets a writer made during another exception's
    // unwinding still save.
    if (std::uncaught_exceptions() == uncaughtAtStart_)
        Close();
}

bool TStdStreamFormattedWriter::Close()
{
    if (closed_)
        return closedOk_;
    // Set before the work, so the destructor does not repeat a failed attempt.
    closed_ = true;
    if (!stream_.good())
        return false;
    // An exception leaving Close would end the program when the destructor is the caller.
    try {
        WriteTableFile(fileName_, stream_.view());
        closedOk_ = true;
    } catch (const std::exception&) {
        closedOk_ = false;
    }
    stream_.setstate(std::ios::badbit); // nothing more goes into a closed file
    return closedOk_;
}
