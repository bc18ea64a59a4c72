#pragma once
// A processor-module map with its value store, the event texts and the
// device identity, as the pages' logic reads them; and a stand-in for the
// binding table's value texts that names what it was asked for.
#include <string>

#include "device/EventsDescription.h"
#include "device/FunctionsVersions.h"
#include "device/ParametersStorage.h"
#include "device/TavrinParametersDescription.h"
#include "window/model/ParamText.h"

struct PmFixture {
    explicit PmFixture(unsigned set = 10)
    {
        pm.LoadDescription(set);
        events.LoadDescription(set);
    }
    TTavrinParametersDescription pm;
    TParametersStorage store{&pm};
    TEventsDescription events;
    tFunctionsVersions versions;
};

// "name" for flags 0, "name+4" for the totals option: shows which text went where.
inline ParamTextFn NamingTexts()
{
    return [](const std::string& name, unsigned flags) {
        return flags == 0 ? name : name + "+" + std::to_string(flags);
    };
}
