#include "lib/GridRecord.h"

std::string& TGridRecord::SetField(unsigned index, const std::string& text)
{
    if (fields_.size() <= index) {
        // Rows are usually filled from left to right: leave room for the next cells.
        fields_.reserve(2 * (static_cast<std::size_t>(index) + 1));
        fields_.resize(static_cast<std::size_t>(index) + 1);
    }
    return fields_[index] = text;
}

bool TGridRecord::EraseField(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= fields_.size())
        return false;
    fields_.erase(fields_.begin() + index);
    return true;
}

std::string& TGridRecord::GetField(unsigned index)
{
    return fields_.at(index);
}

const std::string& TGridRecord::GetField(unsigned index) const
{
    return fields_.at(index);
}
