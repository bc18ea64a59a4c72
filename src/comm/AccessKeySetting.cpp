#include "comm/AccessKeySetting.h"

#include "device/AccessKey.h"
#include "platform/IniFile.h"

std::string ReadAccessKeySecret(const IniFile& settings)
{
    return settings.ReadString("Settings", "AccessKeySecret", std::string(kDefaultAccessKeySecret));
}
