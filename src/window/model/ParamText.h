#pragma once
// The display text of a processor-module parameter's stored value, as the
// binding table gives it (item lists, unit menus and display formats applied).
// The pages hand in their binding table's conversion; tests hand in their own.
#include <functional>
#include <string>

using ParamTextFn = std::function<std::string(const std::string& name, unsigned flags)>;

enum : unsigned {
    kTextFlagsNone = 0,
    kTextTotalsOption = 4, // a total's value with its overflow part
};
