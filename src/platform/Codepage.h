#pragma once
// Texts are UTF-8 inside the program and Windows-1251 in the files it shares
// with installations on Windows; the conversion happens only at the file boundary.
#include <optional>
#include <string>
#include <string_view>

// Every Windows-1251 byte has a mapping except 0x98; it becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view bytes);

// Characters that Windows-1251 cannot hold make the result empty (nullopt), so
// that a caller never writes a silently altered text.
std::optional<std::string> Utf8ToCp1251(std::string_view utf8);

bool IsValidUtf8(std::string_view bytes);

// A file's text as UTF-8: a UTF-8 byte-order mark is dropped; text that is valid
// UTF-8 is taken as it is, anything else is read as Windows-1251.
std::string DecodeFileText(std::string_view bytes);
