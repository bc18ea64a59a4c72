#pragma once
// Fields separated by ';', lines ended by CR LF, numbers with a decimal comma,
// text in Windows-1251.
#include "lib/FormattedWriter.h"

class TCsvFileWriter : public TStdStreamFormattedWriter {
public:
    explicit TCsvFileWriter(const std::filesystem::path& fileName) : TStdStreamFormattedWriter(fileName) {}

    // Each writes nothing and returns false once the stream has failed.
    bool WriteDouble(double value) override; // default formatting: 6 significant digits
    bool WriteInt(int value) override;
    // The text unchanged. A text that Windows-1251 cannot hold, or that holds
    // ';' or a line end, fails the writer: the file would otherwise read back as
    // something else than the caller wrote.
    bool WriteString(const std::string& value) override;
    bool WriteSeparator() override;
    bool WriteEndOfLine() override;

private:
    template <class T>
    bool Put(const T& value);

    char separator_ = ';';
};
