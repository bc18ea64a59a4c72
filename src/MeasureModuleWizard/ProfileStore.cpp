#include "MeasureModuleWizard/ProfileStore.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "MeasureModuleWizard/ConfigurationDatabases.h"
#include "MeasureModuleWizard/DatabaseFiles.h"
#include "platform/AtomicFile.h"

namespace {
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) || a.lexically_normal() == b.lexically_normal();
}

ProfileSaveResult SaveLocked(const std::filesystem::path& pmDatabase, const std::filesystem::path& mmDatabase,
                             IConfigurator& sensorData, IConfigurator& pmParams, IConfigurator& mmParams)
{
    TGridContainer pmTable, mmTable;
    const bool pmLoaded = LoadTableFromCsvFile(pmTable, pmDatabase);
    const bool mmLoaded = LoadTableFromCsvFile(mmTable, mmDatabase);
    const std::optional<std::string> pmBefore = ReadFileBytes(pmDatabase);
    if (!pmLoaded || !mmLoaded || !pmBefore)
        return ProfileSaveResult::ReadFailed;

    const TGridRecord pmRow = ComposePmConfigurationRecord(sensorData, pmParams);
    const TGridRecord mmRow = ComposeMmConfigurationRecord(sensorData, mmParams);
    if (MmConfigurationRecordExists(mmTable, mmRow))
        return ProfileSaveResult::AlreadyExists;

    // An existing row for the type, typesize and configuration keeps its
    // description and parameters: the new profile only adds a modification.
    const bool pmRowNeeded = !PmConfigurationRecordExists(pmTable, pmRow);
    if (pmRowNeeded) {
        pmTable.AddRecord(pmRow);
        if (!WriteDatabaseFile(pmTable, pmDatabase))
            return ProfileSaveResult::WriteFailed;
    }
    mmTable.AddRecord(mmRow);
    if (WriteDatabaseFile(mmTable, mmDatabase))
        return ProfileSaveResult::Saved;
    if (pmRowNeeded) {
        try {
            WriteFileAtomically(pmDatabase, *pmBefore);
        } catch (const std::exception&) {
            // The processor-module row stays; it is harmless without its
            // measuring-module row, and the save is reported as failed.
        }
    }
    return ProfileSaveResult::WriteFailed;
}
} // namespace

ProfileSaveResult SaveProfile(const std::filesystem::path& pmDatabase, const std::filesystem::path& mmDatabase,
                              IConfigurator& sensorData, IConfigurator& pmParams, IConfigurator& mmParams)
{
    if (IsSameFile(pmDatabase, mmDatabase))
        return ProfileSaveResult::ReadFailed; // one file cannot hold both tables
    try {
        // Every copy takes the two locks in the same order, so two copies cannot
        // each hold one and wait for the other.
        const bool pmFirst = pmDatabase < mmDatabase;
        FileLock first(pmFirst ? pmDatabase : mmDatabase);
        FileLock second(pmFirst ? mmDatabase : pmDatabase);
        return SaveLocked(pmDatabase, mmDatabase, sensorData, pmParams, mmParams);
    } catch (const std::exception&) {
        return ProfileSaveResult::WriteFailed; // a lock could not be taken; nothing written
    }
}
