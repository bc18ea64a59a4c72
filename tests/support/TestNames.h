#pragma once
// Names of parameterised cases from their descriptions: "bad CRC" -> "bad_CRC".
#include <cctype>
#include <string>

struct NameFromWhat {
    template <class Info>
    std::string operator()(const Info& info) const
    {
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    }
};
