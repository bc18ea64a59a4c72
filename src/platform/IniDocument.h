#pragma once
// The lines of one INI file as they stand on disk, with what the profile rules
// make of each: a section header, a key line, or anything else (text before the
// first section, comments, blank lines, lines without '='), which reads ignore
// and a rewrite keeps. Lines that an edit does not touch keep their bytes, so a
// rewrite changes nothing but the edited key or section. Texts given and returned
// are UTF-8; the file's own encoding (Windows-1251, or UTF-8 for a file that was
// UTF-8) is kept, and new text must be expressible in Windows-1251 either way so
// the file can still move to an installation on Windows.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Codepage.h"

struct IniLine {
    enum class Kind { Other, Section, Key };
    std::string raw;     // the bytes on disk, without the line end
    std::string end;     // the line end on disk: "\r\n", "\n", or none after the file's last line
    Kind kind = Kind::Other;
    std::string name;    // section or key name, UTF-8, blanks trimmed
    std::string folded;  // name in lower case, for comparing names
    std::string value;   // key value, UTF-8, blanks trimmed, enclosing quotes dropped
};

class IniDocument {
public:
    // Every input parses, and an unchanged document serialises to exactly the
    // bytes it was parsed from. Without an encoding the bytes suggest one.
    static IniDocument Parse(std::string_view bytes);
    static IniDocument Parse(std::string_view bytes, FileEncoding encoding);
    FileEncoding Encoding() const { return encoding_; }
    std::string Serialize() const;

    // Reads follow the Windows profile functions: the first section of a name
    // and the first key of a name within it are the ones that count.
    const std::string* FindValue(std::string_view section, std::string_view key) const;
    bool HasSection(std::string_view section) const;
    std::vector<std::string> SectionNames() const;
    std::vector<const IniLine*> KeyLines(std::string_view section) const;

    // Edits say whether anything changed. They throw std::invalid_argument, with
    // the reason, for a name or value the file cannot hold so that it reads back
    // the same, and for text that Windows-1251 cannot hold.
    bool SetValue(std::string_view section, std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view section, std::string_view key);  // every copy in that section
    bool EraseSection(std::string_view section);                      // every section of that name

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    std::size_t FindSection(std::string_view folded) const;
    std::size_t SectionEnd(std::size_t header) const;
    IniLine MakeLine(const std::string& text) const;
    void InsertLine(std::size_t at, IniLine line);
    void Reindex();

    FileEncoding encoding_ = FileEncoding::Cp1251;
    std::string bom_;
    std::string lineEnd_ = "\r\n"; // for new lines: the first line's end

    std::vector<IniLine> lines_;
    // Where the first section of each name starts, and where each key of that
    // section stands: a file of many keys is read key by key, and a scan per key
    // would make that cost grow with the square of the file. Rebuilt after every
    // edit that moves lines, so a const document is only read, by any thread.
    std::unordered_map<std::string, std::size_t> sectionAt_;
    std::unordered_map<std::string, std::size_t> keyAt_;  // folded section '\n' folded key
};

// Lower case of the ASCII and Cyrillic letters (every letter Windows-1251 holds);
// other text is kept as it is.
std::string FoldCase(std::string_view utf8);
