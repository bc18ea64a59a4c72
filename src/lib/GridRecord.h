#pragma once
// One row of a table: an ordered list of text cells (UTF-8), indexed from 0.
#include <string>
#include <vector>

class TGridRecord {
public:
    // Grows a shorter row with empty cells so that cell `index` exists.
    std::string& SetField(unsigned index, const std::string& text);
    // False, with the row unchanged, for a negative index or one past the last cell.
    bool EraseField(int index);

    // Throw std::out_of_range for an index at or past the cell count.
    std::string& GetField(unsigned index);
    const std::string& GetField(unsigned index) const;
    std::string& operator[](unsigned index) { return GetField(index); }
    const std::string& operator[](unsigned index) const { return GetField(index); }

    int GetLastFieldIndex() const { return static_cast<int>(fields_.size()) - 1; }
    unsigned GetFieldsCount() const { return static_cast<unsigned>(fields_.size()); }

    void Clear() { fields_.clear(); }
    friend bool operator==(const TGridRecord&, const TGridRecord&) = default;

private:
    std::vector<std::string> fields_;
};
