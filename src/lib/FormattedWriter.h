#pragma once
// Writers of text fields. A writer is made on a file name, written once and
// closed. The file is replaced whole when the writer closes: until then the old
// file stays as it was, and a writer whose writes failed replaces nothing, so a
// failure never leaves a half-written file behind.
#include <filesystem>
#include <sstream>
#include <string>

class TFormattedWriter {
public:
    virtual ~TFormattedWriter() = default;
    virtual bool WriteDouble(double value) = 0;
    virtual bool WriteInt(int value) = 0;
    virtual bool WriteString(const std::string& value) = 0;
    virtual bool WriteSeparator() = 0;
    virtual bool WriteEndOfLine() = 0;
};

// Collects the file's bytes (Windows-1251, CR LF) in a stream with CommaLocale
// and puts them in place on Close. A file that cannot be created leaves the
// stream failed, so that every write fails.
class TStdStreamFormattedWriter : public TFormattedWriter {
public:
    explicit TStdStreamFormattedWriter(const std::filesystem::path& fileName);
    // Closes, unless the writer is destroyed by an exception that left its
    // table half written: then the old file stays.
    ~TStdStreamFormattedWriter() override;
    TStdStreamFormattedWriter(const TStdStreamFormattedWriter&) = delete;
    TStdStreamFormattedWriter& operator=(const TStdStreamFormattedWriter&) = delete;

    // Replaces the file with what was written. False when a write failed or the
    // file could not be replaced; the old file is then intact. Callers that must
    // know that the file landed call this rather than rely on the destructor.
    bool Close();

    // Bytes written here go to the file as they are.
    std::ostream& GetStream() { return stream_; }

private:
    std::filesystem::path fileName_;
    std::ostringstream stream_;
    bool closed_ = false;
    bool closedOk_ = false;
    int uncaughtAtStart_;
};
