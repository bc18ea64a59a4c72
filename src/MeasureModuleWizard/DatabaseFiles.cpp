/*
 * Writes a whole table, header included, through one CSV writer.
 */
#include "MeasureModuleWizard/DatabaseFiles.h"

#include "lib/CsvFileWriter.h"
#include "lib/GridIo.h"

bool WriteDatabaseFile(const TGridContainer& table, const std::filesystem::path& fileName)
{
    TCsvFileWriter writer(fileName);
    const bool written = WriteGridContainer(table, &writer, true);
    // Close comes first in the test so that it runs even after a failed row.
    return writer.Close() && written;
}
