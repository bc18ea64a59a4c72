// libFuzzer target: both table-file readers on any bytes, and the line form's
// promise that what Save writes, Load reads back as the same table.
#include <cstdint>
#include <string_view>

#include "FuzzFiles.h"
#include "lib/CsvFileReader.h"
#include "lib/GridCsvFile.h"
#include "lib/GridIo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto file = fuzzing::ScratchFile("in.csv", bytes);

    TGridContainer fields;
    {
        TCsvFileReader reader(file);
        ReadGridContainer(fields, &reader, size % 2 == 0);
    }

    TGridCsvFile lines;
    TGridContainer table;
    lines.Load(&table, file);
    // Cells the reader gave are a table Save may refuse, but never one it
    // writes differently from what Load then reads.
    for (const TGridContainer* candidate : {&table, &fields}) {
        const auto out = fuzzing::ScratchFolder() / "out.csv";
        if (!lines.Save(candidate, out))
            continue;
        TGridContainer back;
        fuzzing::Require(lines.Load(&back, out));
        fuzzing::Require(back.GetHeader() == candidate->GetHeader());
        fuzzing::Require(back == *candidate);
    }
    return 0;
}
