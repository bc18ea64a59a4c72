#pragma once
// The names of an analyser's checks by check id, in the order they were added.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ChecksDictionary {
public:
    void Clear() { entries_.clear(); }
    void Add(std::uint32_t id, const std::string& name) { entries_.emplace_back(id, name); }
    // The name of the first entry with that id; empty when there is none.
    std::string GetName(std::uint32_t id) const
    {
        for (const auto& [entryId, name] : entries_)
            if (entryId == id)
                return name;
        return {};
    }
    std::size_t Size() const { return entries_.size(); }

private:
    std::vector<std::pair<std::uint32_t, std::string>> entries_;
};
