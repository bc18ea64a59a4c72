#pragma once
// Fields separated by ';' and ended by the line end; no quoting, so a cell can
// hold neither ';' nor a line end. Cells of any length are read.
#include "lib/FormattedReader.h"

class TCsvFileReader : public TStdStreamFormattedReader {
public:
    explicit TCsvFileReader(const std::filesystem::path& fileName) : TStdStreamFormattedReader(fileName) {}

    // Each reads the next field; false only when the stream failed for another
    // reason than its end. A field that is no number leaves `value` unchanged;
    // as much of the field as forms a number is taken ("2.5" reads as 2).
    bool ReadDouble(double& value) override;
    bool ReadInt(int& value) override;
    bool ReadString(std::string& value) override;

    // Whether the last field read ended its line (and more text follows).
    bool IsEndOfLine() const override { return endOfLine_; }
    bool IsEof() const override { return GetStream().eof(); }

private:
    bool ReadField();
    template <class T>
    bool ReadNumber(T& value);

    std::string field_;
    char separator_ = ';';
    bool endOfLine_ = false;
};
