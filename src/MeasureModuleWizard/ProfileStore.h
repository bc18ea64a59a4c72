#pragma once
// Storing a new sensor profile: one row in the processor-module database and
// one in the measuring-module database. The two files change together or not
// at all, and two running copies of the program cannot interleave their
// read-append-write cycles on them.
#include <filesystem>

#include "MeasureModuleWizard/Configurator.h"

enum class ProfileSaveResult {
    Saved,
    ReadFailed,    // a database could not be read; nothing written
    AlreadyExists, // the measuring-module database has this identity; nothing written
    WriteFailed,   // a database could not be written; both files as they were
};

// Loads both databases under their locks, refuses an identity that the
// measuring-module database already has, appends the processor-module row
// unless that database already has the sensor's type, typesize and
// configuration, and appends the measuring-module row. When the second file
// cannot be written the first one gets its old contents back.
ProfileSaveResult SaveProfile(const std::filesystem::path& pmDatabase, const std::filesystem::path& mmDatabase,
                              IConfigurator& sensorData, IConfigurator& pmParams, IConfigurator& mmParams);
