#pragma once
// Texts are UTF-8 inside the program and Windows-1251 in the files it shares
// with installations on Windows; the conversion happens only at the file boundary.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Every Windows-1251 byte has a mapping except 0x98; it becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view bytes);

// Characters that Windows-1251 cannot hold make the result empty (nullopt), so
// that a caller never writes a silently altered text. Text that is not valid
// UTF-8 is refused the same way.
std::optional<std::string> Utf8ToCp1251(std::string_view utf8);

// For texts that must reach a Windows-1251 file even when they hold characters
// the code page lacks, such as journal lines: losing the line would be worse
// than showing a '?' in its place. Every character the code page lacks, and
// every byte of a broken UTF-8 sequence, becomes '?'; the flag is true when
// nothing had to be replaced.
std::pair<std::string, bool> Utf8ToCp1251Replacing(std::string_view utf8);

bool IsValidUtf8(std::string_view bytes);

// How the bytes of a text file are to be read, as DecodeFileText reads them: valid
// UTF-8 (after an optional byte-order mark) with a mark or with at least one
// non-ASCII character is UTF-8; anything else (plain ASCII included, which reads
// the same either way) is Windows-1251.
enum class FileEncoding { Cp1251, Utf8 };
FileEncoding DetectFileEncoding(std::string_view bytes);

// The length of the UTF-8 byte-order mark at the start of bytes: 3 or 0.
std::size_t Utf8BomLength(std::string_view bytes);

// A file's text as UTF-8, read in the encoding DetectFileEncoding finds.
std::string DecodeFileText(std::string_view bytes);

// A file's text as UTF-8, read in an encoding decided before: UTF-8 drops its
// byte-order mark; Windows-1251 converts every byte, so a Windows-1251 text that
// begins with the mark's bytes ("п»ї") keeps them. Bytes that are no UTF-8 are
// Windows-1251 whatever was decided.
std::string DecodeFileText(std::string_view bytes, FileEncoding encoding);
