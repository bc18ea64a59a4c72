#pragma once
// Moving tables through field readers and writers. Each routine returns false on
// a failure (a null reader or writer included) and true otherwise.
#include "lib/FormattedReader.h"
#include "lib/FormattedWriter.h"
#include "lib/GridContainer.h"

// One line into `record`; a line end at the very end of the file gives an empty row.
bool ReadGridRecord(TGridRecord& record, TFormattedReader* reader);
// The cells with separators between them, no line end.
bool WriteGridRecord(const TGridRecord& record, TFormattedWriter* writer);

// Empties the rows, reads the header line first when asked (the header is kept
// otherwise), then one row per line; rows without cells are dropped.
bool ReadGridContainer(TGridContainer& table, TFormattedReader* reader, bool withHeader);
// The header first when asked, then the rows, with a line end between lines but
// none after the last one.
bool WriteGridContainer(const TGridContainer& table, TFormattedWriter* writer, bool withHeader);
