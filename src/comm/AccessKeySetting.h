#pragma once
// Where the secret of the access key lives: "AccessKeySecret" of section
// "Settings" in the program's settings file, the built-in default when the
// key is absent. The secret is never written back, shown or journalled, and a
// settings file that holds it is made readable by its owner alone when the
// program next writes it.
#include <string>

class IniFile;

std::string ReadAccessKeySecret(const IniFile& settings);
void KeepAccessKeySecretPrivate(IniFile& settings);
