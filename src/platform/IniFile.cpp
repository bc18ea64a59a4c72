/*
 * Reads and writes single INI values through a parsed document held in memory. Readers call
 * Document, which returns the cached parse while the file's stamp still matches and otherwise
 * reads the file again. Writes and deletions pass a small edit function to Modify, which rereads
 * the file under a lock, applies the edit, replaces the file and then stores the result in the
 * cache. The cached document is const and is exchanged as a whole, so a reader holding the shared
 * pointer keeps a consistent view.
 */
#include "platform/IniFile.h"

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/AtomicFile.h"
#include "platform/FileEncodingMemory.h"
#include "platform/IniDocument.h"
#include "platform/IniValueText.h"

namespace fs = std::filesystem;

// The parsed form of the bytes last read, shared by copies of one IniFile.
struct IniFile::Cache {
    // Guards the fields below. Modify takes it while holding the FileLock, so code that holds it
    // must not ask for that lock: two threads could then wait for each other.
    std::mutex mutex;
    std::string bytes;
    FileStamp stamp;
    std::shared_ptr<const IniDocument> document;
    bool setAside = false;
};

namespace {

// The whole file; a file that does not exist is empty. Returns 0 or the errno.
int ReadWholeFile(const fs::path& file, std::string& bytes, FileStamp* stamp = nullptr)
{
    const int error = ReadFileInto(file, bytes, kAnyFileSize, stamp);
    return error == ENOENT ? 0 : error;
}

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

}  // namespace

IniFile::IniFile(fs::path fileName, unsigned newFileMode)
    : fileName_(std::move(fileName)), newFileMode_(newFileMode), cache_(std::make_shared<Cache>())
{
}

// Touches no file. Modify looks for this key after each edit and passes the answer to
// WriteFileAtomically, so the flag follows the content being written. A second call replaces the
// pair.
void IniFile::KeepPrivateWhileHolding(std::string section, std::string key)
{
    privateKey_.emplace(std::move(section), std::move(key));
}

// Reads the disk, not the cache. A missing, empty or blank file passes; a read error, a NUL byte,
// or other text without a section header fails.
bool IniFile::ReadsAsSettings() const
{
    std::string bytes;
    if (ReadWholeFile(fileName_, bytes) != 0) return false;
    if (bytes.find('\0') != std::string::npos) return false;
    const IniDocument document = IniDocument::Parse(bytes, KeptFileEncoding(fileName_, bytes));
    return bytes.find_first_not_of(" \t\r\n") == std::string::npos || !document.SectionNames().empty();
}

void IniFile::SetFileAside()
{
    std::lock_guard lock(cache_->mutex);
    // From here on Document returns what the cache holds without looking at the file, and Modify
    // returns early. A document is set under the same lock, so that shortcut cannot return null.
    cache_->setAside = true;
    cache_->document = std::make_shared<const IniDocument>();
}

std::shared_ptr<const IniDocument> IniFile::Snapshot() const
{
    return Document();
}

std::shared_ptr<const IniDocument> IniFile::Document() const
{
    {
        // A file that has not changed since it was read is not read again: a
        // big file would otherwise be read once for every key.
        std::lock_guard lock(cache_->mutex);
        if (cache_->setAside || (cache_->document && StillAsRead(fileName_, cache_->stamp))) return cache_->document;
    }
    std::string bytes;
    FileStamp stamp;
    // An unreadable file reads as empty: every read then gives its default.
    if (ReadWholeFile(fileName_, bytes, &stamp) != 0) {
        bytes.clear();
        stamp = FileStamp{};
    }
    std::lock_guard lock(cache_->mutex);
    // When the stamp changed but the bytes did not, the parsed document stays and the stamp alone
    // is renewed, which saves a parse.
    if (!cache_->document || cache_->bytes != bytes) {
        cache_->document =
            std::make_shared<const IniDocument>(IniDocument::Parse(bytes, KeptFileEncoding(fileName_, bytes)));
        cache_->bytes = std::move(bytes);
    }
    cache_->stamp = stamp;
    return cache_->document;
}

template <class Edit>
void IniFile::Modify(Edit edit, bool createFile)
{
    {
        std::lock_guard lock(cache_->mutex);
        if (cache_->setAside) return;
    }
    const std::string prefix = "Cannot write " + Quoted(fileName_) + ": ";
    const fs::path folder = fileName_.parent_path();
    std::error_code ec;
    // Deletions pass false: a missing file holds nothing to delete, so none is created for them.
    if (!createFile && !fs::exists(fileName_, ec)) return;
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        throw IniWriteError(prefix + "the folder " + Quoted(folder) + " does not exist");
    }
    try {
        // Held until the try block ends, so reading, editing and writing form one step for
        // everyone who takes this lock. The edit starts from the bytes on disk, because the cache
        // may be older.
        FileLock lock(fileName_);
        std::string bytes;
        if (const int error = ReadWholeFile(fileName_, bytes); error != 0) {
            throw IniWriteError(prefix + "it cannot be read: " + std::strerror(error));
        }
        IniDocument document = IniDocument::Parse(bytes, KeptFileEncoding(fileName_, bytes));
        if (!edit(document)) return;
        std::string written = document.Serialize();
        const bool holdsSecret = privateKey_ && document.FindValue(privateKey_->first, privateKey_->second) != nullptr;
        WriteFileAtomically(fileName_, written, newFileMode_, holdsSecret);
        KeepFileEncoding(fileName_, document.Encoding(), written);
        // Reached after the write has succeeded, so a failed write leaves the cache as it was.
        std::lock_guard cacheLock(cache_->mutex);
        cache_->stamp = FileStamp{}; // just written: read again until it has settled
        cache_->bytes = std::move(written);
        cache_->document = std::make_shared<const IniDocument>(std::move(document));
    } catch (const IniWriteError&) {
        throw;
    } catch (const std::invalid_argument& e) {
        throw IniWriteError(prefix + e.what());
    } catch (const std::exception& e) {
        throw IniWriteError(e.what());
    }
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const
{
    // The local shared pointer keeps the document alive while value points into it; another thread
    // may replace the cached one meanwhile.
    const auto document = Document();
    const std::string* value = document->FindValue(section, key);
    return value ? *value : defaultValue;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int defaultValue) const
{
    return ReadIniInteger(*Document(), section, key, defaultValue);
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double IniFile::ReadFloat(const std::string& section, const std::string& key, double defaultValue) const
{
    const auto document = Document();
    const std::string* value = document->FindValue(section, key);
    // A missing key and text that does not parse both end in the default.
    return value ? ParseIniFloat(*value).value_or(defaultValue) : defaultValue;
}

std::vector<std::string> IniFile::ReadSections() const
{
    return Document()->SectionNames();
}

std::vector<std::string> IniFile::ReadSection(const std::string& section) const
{
    const auto document = Document();
    std::vector<std::string> names;
    for (const IniLine* line : document->KeyLines(section)) names.push_back(line->name);
    return names;
}

std::vector<std::string> IniFile::ReadSectionValues(const std::string& section) const
{
    const auto document = Document();
    std::vector<std::string> lines;
    // Built from the decoded fields, so k = "x" comes out as k=x, without the blanks and quotes.
    for (const IniLine* line : document->KeyLines(section)) lines.push_back(line->name + "=" + line->value);
    return lines;
}

bool IniFile::SectionExists(const std::string& section) const
{
    return Document()->HasSection(section);
}

bool IniFile::ValueExists(const std::string& section, const std::string& key) const
{
    return Document()->FindValue(section, key) != nullptr;
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    Modify([&](IniDocument& document) { return document.SetValue(section, key, value); }, true);
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteFloat(const std::string& section, const std::string& key, double value)
{
    WriteString(section, key, FormatIniFloat(value));
}

void IniFile::DeleteKey(const std::string& section, const std::string& key)
{
    Modify([&](IniDocument& document) { return document.DeleteKey(section, key); }, false);
}

void IniFile::EraseSection(const std::string& section)
{
    Modify([&](IniDocument& document) { return document.EraseSection(section); }, false);
}
