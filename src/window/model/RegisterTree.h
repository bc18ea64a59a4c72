#pragma once
// The register trees of the single-register pages and the poll-list page:
// one node per section, its visible parameters as children in register order,
// titled with the device's own names. A section node shows the section's
// title in the chosen language.
#include <string>
#include <vector>

#include "device/ParametersDescription.h"

struct RegisterTreeSection {
    std::string name;      // the section's header name, as the register map has it
    std::string title;     // what the tree shows: SectionTitle of the name
    std::size_t index = 0; // the section's index in the description
    std::vector<std::string> params;
};
using RegisterTree = std::vector<RegisterTreeSection>;

enum class EmptySections {
    Omit, // the processor-module trees: a section with nothing visible gets no node
    Keep, // the DSP tree: every section gets its node
};

RegisterTree BuildRegisterTree(const TParametersDescription& description, int accessLevel, EmptySections empty);

std::size_t CountParameterNodes(const RegisterTree& tree);

// The title a section is shown under: the register maps name their sections
// in Russian (a few in English), so an English session takes the title from
// the language module's "Sections"; a name it lacks shows as it is.
std::string SectionTitle(const std::string& name);

// Whether a node title is a section of the description rather than a
// parameter: the section's name or its title in the chosen language.
bool IsSectionName(const TParametersDescription& description, const std::string& name);
