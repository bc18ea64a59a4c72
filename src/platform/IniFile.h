#pragma once
// Windows profile-file semantics over a file on disk: section and key names are
// compared without regard to case, key order is kept, values are the text after
// the first '=' with surrounding blanks trimmed (and, as on Windows, without the
// quotes of a value enclosed in a matching pair), reads give the caller's default
// for a missing or malformed value. Every call sees the file as it is on disk, as
// the Windows profile functions do, and every write changes one key or one section and saves
// the whole file through a temporary file and a rename under an advisory lock,
// so that two running copies never lose each other's changes and a crash never
// leaves a half-written file. On disk the text is Windows-1251 with CR LF; files
// in UTF-8 are read too. The encoding is decided when the program first reads the
// file and kept for its rewrites; each line keeps its own line end.
//
// The parsed form is kept while the file's stamp (its inode, size and change
// times, see FileStamp) stays as it was read, so reading many keys of a big file
// costs one read and one parse, then a stat per key; a change by another process
// is always seen. An IniFile may be used from several threads
// at once, and its copies share that parsed form.
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class IniDocument;

class IniWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IniFile {
public:
    // When a write creates the file, it gets `newFileMode` less the umask (an
    // existing file keeps its mode): 0600 for a file that may hold a secret.
    explicit IniFile(std::filesystem::path fileName, unsigned newFileMode = 0666);

    const std::filesystem::path& FileName() const { return fileName_; }

    // A write that leaves this key in the file also takes every permission
    // from the file's group and from others: an existing file made readable to
    // all keeps the secret to its owner from the first write on.
    void KeepPrivateWhileHolding(std::string section, std::string key);

    // False when the file exists but is no settings text: it cannot be read,
    // it holds NUL bytes (binary data, or text in UTF-16 or another wide
    // encoding), or it has text but no section at all. A missing or blank file is fine.
    bool ReadsAsSettings() const;
    // From now on this object and its copies leave the file alone: reads give
    // their defaults and writes change nothing, so that a file that is not
    // what it should be keeps its bytes for whoever can mend it.
    void SetFileAside();

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // Decimal, or hexadecimal with "0x" or "$"; anything else gives the default.
    int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
    // "0" is false, any other integer true; a value that is no integer gives the default.
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
    // Accepts the decimal comma and the decimal point; anything that is not a
    // complete finite number gives the default.
    double ReadFloat(const std::string& section, const std::string& key, double defaultValue) const;

    // The file's parse as it is now, read at most once: an operation that reads
    // many keys works on it and sees one state of the file, however often the
    // file changes meanwhile (a reader per key would read it again for each key
    // while its stamp has not settled). Never null: empty when the file cannot be read.
    std::shared_ptr<const IniDocument> Snapshot() const;

    std::vector<std::string> ReadSections() const;                       // in file order
    std::vector<std::string> ReadSection(const std::string& section) const; // key names in file order
    // "key=value" lines of a section, in file order.
    std::vector<std::string> ReadSectionValues(const std::string& section) const;
    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;

    // Writes throw IniWriteError with the file name and the reason when the file
    // cannot be written; the file on disk is then unchanged. Besides failures of
    // the file system (a missing folder is one: it is not created), that covers
    // text that Windows-1251 cannot hold, values with line breaks, section names
    // with ']' and key names with '=' or a leading ';' or '[', empty names and
    // names with outer blanks: names and values that would not read back as written.
    // A write that would not change what the file holds leaves it untouched, and
    // deleting from a file that does not exist does not create it.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value); // "1" / "0"
    void WriteFloat(const std::string& section, const std::string& key, double value); // decimal comma
    void DeleteKey(const std::string& section, const std::string& key);
    void EraseSection(const std::string& section);

private:
    struct Cache;
    template <class Edit>
    void Modify(Edit edit, bool createFile);
    std::shared_ptr<const IniDocument> Document() const;

    std::filesystem::path fileName_;
    unsigned newFileMode_;
    std::optional<std::pair<std::string, std::string>> privateKey_; // section and key
    std::shared_ptr<Cache> cache_;
};
