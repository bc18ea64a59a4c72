#pragma once
// For texts that must reach a Windows-1251 file even when they hold characters
// the code page lacks, such as journal lines: losing the line would be worse
// than showing a '?' in its place.
#include <string>
#include <string_view>
#include <utility>

// Windows-1251 bytes of the UTF-8 text, every character the code page lacks (and
// every byte of a broken UTF-8 sequence) replaced by '?'; the flag is true when
// nothing had to be replaced.
std::pair<std::string, bool> Utf8ToCp1251Replacing(std::string_view utf8);
