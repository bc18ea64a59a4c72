#pragma once
// The file boundary of the table files: on disk they are Windows-1251 (UTF-8 is
// accepted too) with CR LF line ends, possibly closed by a Ctrl-Z as old DOS and
// Windows tools leave it; inside the program they are UTF-8 with LF line ends.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Codepage.h"

// The file's text as UTF-8 with LF line ends: everything from the first Ctrl-Z
// (byte 26) on is dropped, CR LF becomes one LF, and a lone CR (the line end of
// old Mac tools) an LF too, so such a file does not read as one line with glued
// cells. No cell the writers store holds a CR. Nothing when the file cannot be read.
std::optional<std::string> ReadTableFileText(const std::filesystem::path& file);

// The in-memory form of ReadTableFileText, for bytes already read, in the
// encoding they suggest or in one decided before.
std::string TableTextFromBytes(std::string_view bytes);
std::string TableTextFromBytes(std::string_view bytes, FileEncoding encoding);

// Replaces the file with `bytes` (Windows-1251 with CR LF) through
// WriteFileAtomically, whose errors it throws, and keeps Windows-1251 as the
// file's encoding: bytes that happen to be valid UTF-8 still read back as
// written. The file's encoding is decided on its first read (see
// FileEncodingMemory), so a cell that begins with the bytes of a UTF-8 mark
// keeps them.
void WriteTableFile(const std::filesystem::path& file, std::string_view bytes);

// Whether `path` could be created or replaced now: its folder exists and may be
// written, and the path is not itself a folder. A writer asks this when it is
// constructed so that its first write already fails, as an unopenable file does.
bool CanCreateFile(const std::filesystem::path& path);

// Whether a cell can be written to a ';'-separated line and read back unchanged:
// the files have no quoting, so ';' or a line end would split it, and a Ctrl-Z
// would end the file.
bool IsStorableCell(std::string_view cell);
