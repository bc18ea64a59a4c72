/*
 * Converts table files between their bytes on disk and the program's text. A read passes the bytes
 * through the cut at the first Ctrl-Z, the decoding and then the line-end pass; a write replaces
 * the file first and records its encoding second, which later reads rely on. The two checks at the
 * end answer questions about a path and a cell without writing anything.
 */
#include "lib/TableFileText.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/Codepage.h"
#include "platform/FileEncodingMemory.h"

namespace {
constexpr char kCtrlZ = '\x1A';
}

std::string TableTextFromBytes(std::string_view bytes)
{
    return TableTextFromBytes(bytes, DetectFileEncoding(bytes.substr(0, bytes.find(kCtrlZ))));
}

std::string TableTextFromBytes(std::string_view bytes, FileEncoding encoding)
{
    bytes = bytes.substr(0, bytes.find(kCtrlZ));
    const std::string text = DecodeFileText(bytes, encoding);
    std::string result;
    result.reserve(text.size());
    // "a\r\nb\rc" becomes "a\nb\nc": the CR before LF is skipped and the LF copied on the next
    // turn.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r')
            result += text[i];
        else if (i + 1 == text.size() || text[i + 1] != '\n')
            result += '\n'; // a lone CR, as old Mac tools end lines; CR LF gives one LF below
    }
    return result;
}

std::optional<std::string> ReadTableFileText(const std::filesystem::path& file)
{
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec))
        return std::nullopt;
    const std::optional<std::string> bytes = ReadFileBytes(file);
    if (!bytes)
        return std::nullopt;
    // The encoding is judged by the text before Ctrl-Z alone, so stray bytes after it have no say;
    // with no Ctrl-Z, find gives npos and the whole file counts.
    const std::string_view text = std::string_view(*bytes).substr(0, bytes->find(kCtrlZ));
    return TableTextFromBytes(text, KeptFileEncoding(file, text));
}

void WriteTableFile(const std::filesystem::path& file, std::string_view bytes)
{
    WriteFileAtomically(file, bytes);
    KeepFileEncoding(file, FileEncoding::Cp1251, bytes);
}

bool CanCreateFile(const std::filesystem::path& path)
{
    std::error_code ec;
    if (path.empty() || std::filesystem::is_directory(path, ec))
        return false;
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // Creating a file needs both write and search permission on its folder.
    return std::filesystem::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool IsStorableCell(std::string_view cell)
{
    return cell.find_first_of(std::string_view(";\r\n\x1A", 4)) == std::string_view::npos;
}
