#pragma once
// The encoding of a text file is guessed from its bytes (Codepage's
// DetectFileEncoding), and a guess can change with the contents: a Windows-1251
// file whose only non-ASCII bytes happen to form valid UTF-8 would read as
// UTF-8, so an edit elsewhere in it would change how untouched text reads. So
// the guess is made once, when this program first reads the file, and kept for
// its later reads and rewrites. Thread-safe.
#include <filesystem>
#include <string_view>

#include "platform/Codepage.h"

// The encoding kept for `file`; else the one its `bytes` suggest, which is kept
// from the first read whose bytes are not all ASCII (until then either reads
// the same). Bytes that cannot be UTF-8 are Windows-1251 whatever was kept:
// someone else rewrote the file.
FileEncoding KeptFileEncoding(const std::filesystem::path& file, std::string_view bytes);

// A writer that has just written `bytes` to `file` in `encoding` says so; as
// with reads, bytes that are all ASCII decide nothing.
void KeepFileEncoding(const std::filesystem::path& file, FileEncoding encoding, std::string_view bytes);
