/*
 * Splits the bytes of an INI file into lines, classifies each one, and answers lookups and edits
 * on that list. Parse fills lines_, then Reindex derives the two maps from it; FindValue and
 * HasSection go through the maps, while SectionNames and KeyLines walk the lines in file order.
 * The maps hold plain indexes into the vector, so an edit that shifts lines must run Reindex
 * before the next lookup. Names are compared in folded form. Serialize joins the raw bytes and
 * line ends again.
 */
#include "platform/IniDocument.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// As the Windows profile functions do, a value in a matching pair of double or
// single quotes is read without them, so that blanks at its ends can be kept.
std::string_view Unquote(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Fills everything but raw and end from the line's UTF-8 text. An early return leaves kind as
// Other. The '[' test comes before the search for '=', so "[a=b]" is a section and not a key.
void ClassifyLine(IniLine& line, std::string_view text)
{
    text = Trim(text);
    if (text.empty() || text.front() == ';') return;
    if (text.front() == '[') {
        const std::size_t close = text.find(']');
        line.kind = IniLine::Kind::Section;
        // For "[Main]" close is 5 and the name is the 4 characters from 1; text after the bracket
        // is ignored. Without a ']' the length is npos, which substr cuts to the end, so "[Main"
        // also names Main.
        line.name = Trim(text.substr(1, close == std::string_view::npos ? close : close - 1));
    } else if (const std::size_t eq = text.find('='); eq != std::string_view::npos) {
        line.kind = IniLine::Kind::Key;
        line.name = Trim(text.substr(0, eq));
        // The first '=' divides, so "a=b=c" gives the value "b=c". Trimming runs before unquoting:
        // in k = " x " the blanks outside the quotes go and those inside stay.
        line.value = Unquote(Trim(text.substr(eq + 1)));
    } else {
        return;
    }
    line.folded = FoldCase(line.name);
}

bool HasLineBreakOrNul(std::string_view text)
{
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool HasOuterBlanks(std::string_view text)
{
    return !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()));
}

// Throws for text that would change how the line is read back: a ']' would end the section name
// early, an '=' the key name, and Trim would strip outer blanks. SetValue calls it first, so a
// refusal leaves the document as it was.
void CheckWritable(std::string_view section, std::string_view key, std::string_view value)
{
    const auto refuse = [](const std::string& what, std::string_view text, const char* why) {
        throw std::invalid_argument(what + " \"" + std::string(text) + "\" " + why);
    };
    if (section.empty()) refuse("the section name", section, "is empty");
    if (HasLineBreakOrNul(section) || section.find(']') != std::string_view::npos || HasOuterBlanks(section)) {
        refuse("the section name", section, "cannot be stored: it holds ']', a line break or outer blanks");
    }
    if (key.empty()) refuse("the key name", key, "is empty");
    if (HasLineBreakOrNul(key) || key.find('=') != std::string_view::npos || HasOuterBlanks(key) ||
        key.front() == ';' || key.front() == '[') {
        refuse("the key name", key,
               "cannot be stored: it holds '=', a line break or outer blanks, or starts with ';' or '['");
    }
    if (HasLineBreakOrNul(value)) refuse("the value", value, "cannot be stored: it holds a line break");
}

}  // namespace

std::string FoldCase(std::string_view utf8)
{
    std::string out(utf8);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto b = static_cast<unsigned char>(out[i]);
        if (b >= 'A' && b <= 'Z') {
            out[i] = static_cast<char>(b + ('a' - 'A'));
            continue;
        }
        if (i + 1 >= out.size()) break;
        const auto next = static_cast<unsigned char>(out[i + 1]);
        // The lower-case letters lie under two lead bytes, D0 and D1, so two of the ranges change
        // the lead as well. Ё is D0 81 and becomes D1 91; П, D0 9F, becomes D0 BF; Р, D0 A0,
        // becomes D1 80.
        if (b == 0xD0 && next >= 0x80 && next <= 0x8F) {         // U+0400..040F -> U+0450..045F
            out[i] = static_cast<char>(0xD1), out[i + 1] = static_cast<char>(next + 0x10);
        } else if (b == 0xD0 && next >= 0x90 && next <= 0x9F) {  // U+0410..041F -> U+0430..043F
            out[i + 1] = static_cast<char>(next + 0x20);
        } else if (b == 0xD0 && next >= 0xA0 && next <= 0xAF) {  // U+0420..042F -> U+0440..044F
            out[i] = static_cast<char>(0xD1), out[i + 1] = static_cast<char>(next - 0x20);
        } else if (b == 0xD2 && next == 0x90) {                  // U+0490 -> U+0491
            out[i + 1] = static_cast<char>(0x91);
        }
        // In a longer sequence the remaining bytes are visited one by one; as continuation bytes
        // below 0xC0 they match no case and stay unchanged.
        if (b >= 0xC0) ++i;  // the continuation byte was looked at already
    }
    return out;
}

IniDocument IniDocument::Parse(std::string_view bytes)
{
    return Parse(bytes, DetectFileEncoding(bytes));
}

IniDocument IniDocument::Parse(std::string_view bytes, FileEncoding encoding)
{
    IniDocument doc;
    doc.encoding_ = encoding;
    // A Windows-1251 file may begin with the mark's bytes as text of its first line.
    if (encoding == FileEncoding::Utf8) doc.bom_ = bytes.substr(0, Utf8BomLength(bytes));
    bytes.remove_prefix(doc.bom_.size());
    if (const std::size_t lf = bytes.find('\n'); lf != std::string_view::npos) {
        doc.lineEnd_ = lf > 0 && bytes[lf - 1] == '\r' ? "\r\n" : "\n";
    }
    doc.lines_.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    while (!bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        IniLine line;
        std::string_view raw = bytes.substr(0, lf);
        if (lf != std::string_view::npos) {
            // Each line keeps its own end, so that a rewrite of a file with
            // mixed ends changes no line it does not edit.
            const bool crlf = !raw.empty() && raw.back() == '\r';
            if (crlf) raw.remove_suffix(1);
            line.end = crlf ? "\r\n" : "\n";
        }
        // raw has lost its CR by now, but end counts it: "ab\r\n" removes 2 + 2 bytes. A final
        // line without LF has an empty end and removes all that is left, which ends the loop.
        bytes.remove_prefix(raw.size() + line.end.size());
        line.raw = raw;
        ClassifyLine(line, doc.encoding_ == FileEncoding::Utf8 ? std::string(raw) : Cp1251ToUtf8(raw));
        doc.lines_.push_back(std::move(line));
    }
    doc.Reindex();
    return doc;
}

// Rebuilds both maps in one pass. emplace leaves an existing entry alone, so the earliest section
// and the earliest key win. Keys above the first header are left out, because first starts as
// false.
void IniDocument::Reindex()
{
    sectionAt_.clear();
    keyAt_.clear();
    keyAt_.reserve(lines_.size());
    std::string prefix;
    bool first = false;  // inside the first section of its name: later ones are never read
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const IniLine& line = lines_[i];
        if (line.kind == IniLine::Kind::Section) {
            first = sectionAt_.emplace(line.folded, i).second;
            // Lines are split at LF, so a name cannot contain this separator and two different
            // pairs cannot give the same map key.
            prefix = line.folded + '\n';
        } else if (line.kind == IniLine::Kind::Key && first) {
            keyAt_.emplace(prefix + line.folded, i);
        }
    }
}

std::string IniDocument::Serialize() const
{
    std::size_t size = bom_.size();
    for (const IniLine& line : lines_) size += line.raw.size() + lineEnd_.size();
    std::string out;
    out.reserve(size);
    out += bom_;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const IniLine& line = lines_[i];
        out += line.raw;
        if (!line.end.empty() || i + 1 == lines_.size()) {
            out += line.end;
            continue;
        }
        // A last line without an end gets one only when a line was added after
        // it. Its own lone CR stays its own: a bare LF after it would make the
        // two one line end.
        out += line.raw.ends_with('\r') ? "\r\n" : lineEnd_;
    }
    return out;
}

std::size_t IniDocument::FindSection(std::string_view folded) const
{
    const auto found = sectionAt_.find(std::string(folded));
    return found == sectionAt_.end() ? kNone : found->second;
}

std::size_t IniDocument::SectionEnd(std::size_t header) const
{
    std::size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != IniLine::Kind::Section) ++i;
    return i;
}

// One hash lookup, with no scan. The pointer leads into lines_, so use it before the next edit.
// Null means the key is absent; a key with nothing after '=' gives an empty string instead.
const std::string* IniDocument::FindValue(std::string_view section, std::string_view key) const
{
    const auto found = keyAt_.find(FoldCase(Trim(section)) + '\n' + FoldCase(Trim(key)));
    return found == keyAt_.end() ? nullptr : &lines_[found->second].value;
}

bool IniDocument::HasSection(std::string_view section) const
{
    return FindSection(FoldCase(Trim(section))) != kNone;
}

std::vector<std::string> IniDocument::SectionNames() const
{
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    for (const IniLine& line : lines_) {
        if (line.kind == IniLine::Kind::Section && seen.insert(line.folded).second) names.push_back(line.name);
    }
    return names;
}

std::vector<const IniLine*> IniDocument::KeyLines(std::string_view section) const
{
    std::vector<const IniLine*> keys;
    const std::size_t header = FindSection(FoldCase(Trim(section)));
    if (header == kNone) return keys;
    std::unordered_set<std::string> seen;
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const IniLine& line = lines_[i];
        if (line.kind == IniLine::Kind::Key && seen.insert(line.folded).second) keys.push_back(&line);
    }
    return keys;
}

// Builds a line with the fields Parse would give it. For a UTF-8 file the converted bytes are not
// stored; the conversion then serves as the test that the text fits.
IniLine IniDocument::MakeLine(const std::string& text) const
{
    const auto bytes = Utf8ToCp1251(text);
    if (!bytes) throw std::invalid_argument("the text \"" + text + "\" cannot be written in Windows-1251");
    IniLine line;
    line.raw = encoding_ == FileEncoding::Utf8 ? text : *bytes;
    line.end = lineEnd_;
    ClassifyLine(line, text);
    return line;
}

void IniDocument::InsertLine(std::size_t at, IniLine line)
{
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    Reindex();
}

bool IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
    CheckWritable(section, key, value);
    const std::size_t header = FindSection(FoldCase(section));
    if (header == kNone) {
        // Both lines are built before either goes in: MakeLine may throw, and then no header
        // without its key is left behind.
        IniLine headerLine = MakeLine("[" + std::string(section) + "]");
        IniLine keyLine = MakeLine(std::string(key) + "=" + std::string(value));
        InsertLine(lines_.size(), std::move(headerLine));
        InsertLine(lines_.size(), std::move(keyLine));
        return true;
    }
    const std::string foldedKey = FoldCase(key);
    const std::size_t end = SectionEnd(header);
    std::size_t insertAt = header + 1;
    for (std::size_t i = header + 1; i < end; ++i) {
        IniLine& line = lines_[i];
        if (line.kind != IniLine::Kind::Key) continue;
        if (line.folded == foldedKey) {
            if (line.value == Unquote(Trim(value))) return false;  // reads back the same: keep the line as it is
            std::string end = std::move(line.end);
            // The name comes from the old line, so its spelling in the file survives a call that
            // uses other letter case. Position and folded name stay the same, so the maps remain
            // valid without Reindex.
            line = MakeLine(line.name + "=" + std::string(value));
            line.end = std::move(end);
            return true;
        }
        // Tracks the place after the last key. With the header at 4, keys at 5 and 7, a comment at
        // 8 and the next header at 9, a new key goes in at 8, ahead of the comment.
        insertAt = i + 1;
    }
    InsertLine(insertAt, MakeLine(std::string(key) + "=" + std::string(value)));
    return true;
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key)
{
    const std::size_t header = FindSection(FoldCase(Trim(section)));
    if (header == kNone) return false;
    const std::string foldedKey = FoldCase(Trim(key));
    const auto first = lines_.begin() + static_cast<std::ptrdiff_t>(header + 1);
    const auto last = lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header));
    const auto kept = std::remove_if(first, last, [&](const IniLine& line) {
        return line.kind == IniLine::Kind::Key && line.folded == foldedKey;
    });
    if (kept == last) return false;
    lines_.erase(kept, last);
    Reindex();
    return true;
}

bool IniDocument::EraseSection(std::string_view section)
{
    const std::string folded = FoldCase(Trim(section));
    bool changed = false;
    // Erasing shifts the lines behind it, so the next header of this name is looked up again after
    // Reindex. Each pass removes at least one header, so the loop ends. Comments up to the next
    // header go too.
    for (std::size_t header = FindSection(folded); header != kNone; header = FindSection(folded)) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                     lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
        Reindex();
        changed = true;
    }
    return changed;
}
