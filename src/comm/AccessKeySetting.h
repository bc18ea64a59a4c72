#pragma once
// Where the secret of the access key lives: "AccessKeySecret" of section
// "Settings" in the program's settings file, the built-in default when the
// key is absent. The secret is never written back, shown or journalled.
#include <string>

class IniFile;

std::string ReadAccessKeySecret(const IniFile& settings);
