/*
 * Flattens a parameter description into section nodes holding the names of the parameters visible
 * at an access level, and translates section names for display. BuildRegisterTree and
 * IsSectionName both take titles from SectionTitle, so a node's title is recognised while the
 * session's language stays the same.
 */
#include "window/model/RegisterTree.h"

#include "platform/StringTable.h"

namespace {
constexpr const char* kSectionTitles = "Sections"; // the language module's section of section titles
}

RegisterTree BuildRegisterTree(const TParametersDescription& description, int accessLevel, EmptySections empty)
{
    RegisterTree tree;
    for (std::size_t i = 0; i < description.GetSectionsCount(); ++i) {
        const TSection* section = description.GetSection(i);
        RegisterTreeSection node{section->header.name, SectionTitle(section->header.name), i, {}};
        const tParamIterator end = description.GetSectionEnd(i);
        for (tParamIterator it = description.GetSectionBegin(i); it != end && !it.IsEnd(); it.Next()) {
            const tParam* param = it.GetParam();
            if (param != nullptr && IsParamVisibleAt(*param, accessLevel))
                node.params.emplace_back(param->name);
        }
        // The node keeps its index in the description, not its place in the tree: if section 1 of
        // three is left out, the two nodes carry indexes 0 and 2.
        if (!node.params.empty() || empty == EmptySections::Keep)
            tree.push_back(std::move(node));
    }
    return tree;
}

std::size_t CountParameterNodes(const RegisterTree& tree)
{
    std::size_t n = 0;
    for (const RegisterTreeSection& section : tree)
        n += section.params.size();
    return n;
}

std::string SectionTitle(const std::string& name)
{
    std::string title = LoadCaption(kSectionTitles, name);
    return title.empty() ? name : title;
}

bool IsSectionName(const TParametersDescription& description, const std::string& name)
{
    for (const TSection& section : description.Sections())
        if (name == section.header.name || name == SectionTitle(section.header.name))
            return true;
    return false;
}
