#pragma once
// Readers of text fields. A reader is made on a file name, read once from start
// to end, and destroyed. An open failure is not reported by the constructor: the
// stream is left failed and the first read sees it.
#include <filesystem>
#include <sstream>
#include <string>

class TFormattedReader {
public:
    virtual ~TFormattedReader() = default;
    virtual bool ReadDouble(double& value) = 0;
    virtual bool ReadInt(int& value) = 0;
    virtual bool ReadString(std::string& value) = 0;
    virtual bool IsEndOfLine() const = 0;
    virtual bool IsEof() const = 0;
};

// Holds the whole file as UTF-8 text with LF line ends (Windows-1251, CR LF and a
// closing Ctrl-Z are taken care of at the boundary) in a stream with CommaLocale.
class TStdStreamFormattedReader : public TFormattedReader {
public:
    explicit TStdStreamFormattedReader(const std::filesystem::path& fileName);
    std::istream& GetStream() { return stream_; }
    const std::istream& GetStream() const { return stream_; }

private:
    std::istringstream stream_;
};
