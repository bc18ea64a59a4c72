#pragma once
// One typed value of a module record: its key (the caption of its row), the
// device parameter that receives it (empty for values that are no device
// parameter) and its position within its group of the record.
#include <string>
#include <utility>

template <class T>
struct NamedValue {
    std::string name;
    std::string parameterName;
    unsigned index;
    T value;

    NamedValue(std::string key, std::string parameter, unsigned position, T initial)
        : name(std::move(key)), parameterName(std::move(parameter)), index(position), value(std::move(initial))
    {
    }
};
