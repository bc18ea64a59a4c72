/*
 * Compares two firmware versions on chosen fields and formats one as text. A differing field
 * counts only when its mask bit is set, so 4.28.0 and 4.28.1 match under major and minor but not
 * once patch is added. Dates are stored with a two-digit year and get 2000 added only when
 * printed.
 */
#include "device/SoftwareVersion.h"

#include <cstdio>

bool CompareVersions(const tSoftwareVersion* a, const tSoftwareVersion* b, std::uint8_t mask)
{
    if (a == nullptr || b == nullptr || mask == 0)
        return false;
    const struct {
        std::uint8_t bit;
        bool differs;
    } fields[] = {
        {VERSION_MAJOR, a->major != b->major}, {VERSION_MINOR, a->minor != b->minor},
        {VERSION_PATCH, a->patch != b->patch}, {VERSION_REV, a->rev != b->rev},
        {VERSION_YEAR, a->year != b->year},    {VERSION_MONTH, a->month != b->month},
        {VERSION_DAY, a->day != b->day},
    };
    for (const auto& field : fields)
        if ((mask & field.bit) != 0 && field.differs)
            return false;
    return true;
}

std::string VersionToText(const tSoftwareVersion& version)
{
    // The longest text, every byte 255 and rev 65535, takes 38 characters plus the terminator.
    char text[64];
    std::snprintf(text, sizeof text, "%d.%d.%d [rev %d] @ %02d.%02d.%04d", version.major, version.minor,
                  version.patch, version.rev, version.day, version.month, version.year + 2000);
    return text;
}

std::string VersionToShortText(const tSoftwareVersion& version)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d.%d", version.major, version.minor, version.patch);
    return text;
}
