#pragma once
// The register trees of the single-register pages and the poll-list page:
// one node per section, its visible parameters as children in register order,
// titled with the device's own names.
#include <string>
#include <vector>

#include "device/ParametersDescription.h"

struct RegisterTreeSection {
    std::string name;
    std::vector<std::string> params;
};
using RegisterTree = std::vector<RegisterTreeSection>;

enum class EmptySections {
    Omit, // the processor-module trees: a section with nothing visible gets no node
    Keep, // the DSP tree: every section gets its node
};

RegisterTree BuildRegisterTree(const TParametersDescription& description, int accessLevel, EmptySections empty);

std::size_t CountParameterNodes(const RegisterTree& tree);

// Whether a node title is a section of the description rather than a parameter.
bool IsSectionName(const TParametersDescription& description, const std::string& name);
