/*
 * Joins the three part tables into one list in page-index order, built on the first call and kept
 * so that returned spans stay valid.
 */
#include <algorithm>
#include <vector>

#include "window/PageIndexTable.h"
#include "app/SheetLayout.h"

std::span<const SheetTable> PmSheetTables()
{
    static const std::vector<SheetTable> tables = [] {
        std::vector<SheetTable> all;
        for (auto part : {MeasuredSheetTables(), OutputSheetTables(), DeviceSheetTables()})
            all.insert(all.end(), part.begin(), part.end());
        // Stable: sheets with equal indexes keep the order of the parts.
        std::stable_sort(all.begin(), all.end(), [](const SheetTable& a, const SheetTable& b) {
            return PageIndexOf(a.sheet) < PageIndexOf(b.sheet);
        });
        return all;
    }();
    return tables;
}
