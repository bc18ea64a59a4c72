/*
 * Reads the access key's secret with the built-in default as fallback, and registers the same
 * section and key for private keeping.
 */
#include "comm/AccessKeySetting.h"

#include "device/AccessKey.h"
#include "platform/IniFile.h"

namespace {
constexpr const char* kSection = "Settings";
constexpr const char* kKey = "AccessKeySecret";
} // namespace

std::string ReadAccessKeySecret(const IniFile& settings)
{
    return settings.ReadString(kSection, kKey, std::string(kDefaultAccessKeySecret));
}

void KeepAccessKeySecretPrivate(IniFile& settings)
{
    settings.KeepPrivateWhileHolding(kSection, kKey);
}
