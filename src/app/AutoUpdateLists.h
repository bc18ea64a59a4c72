#pragma once
// The controls of one page that every poll cycle reads and refreshes.
#include <string_view>
#include <vector>

class TControl;

struct TPageAutoUpdateList {
    int pageIndex = 0;
    std::vector<TControl*> controls; // labels and check boxes, in table order
};

// The table: one row per page, the names of its refreshed controls.
struct AutoUpdateRow {
    std::string_view sheet;
    std::vector<std::string_view> controls;
};
const std::vector<AutoUpdateRow>& AutoUpdateTable();
