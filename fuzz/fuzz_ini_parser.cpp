// libFuzzer target: the INI parser and its edits. Any bytes parse, an unedited
// document gives back exactly its bytes, and after an edit the file reads as
// the edited document does.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzFiles.h"
#include "platform/IniDocument.h"

namespace {

// Up to three texts for the edit, cut from the input's end at '|'.
std::string_view Piece(std::string_view& rest)
{
    const std::size_t bar = rest.find('|');
    const std::string_view piece = rest.substr(0, bar);
    rest.remove_prefix(bar == std::string_view::npos ? rest.size() : bar + 1);
    return piece;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto encoding = data[0] % 2 == 0 ? FileEncoding::Cp1251 : FileEncoding::Utf8;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t split = input.rfind('\x1F');
    const std::string_view bytes = input.substr(0, split);
    std::string_view edit = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    IniDocument document = IniDocument::Parse(bytes, encoding);
    fuzzing::Require(document.Serialize() == bytes);
    for (const std::string& section : document.SectionNames())
        for (const IniLine* line : document.KeyLines(section))
            fuzzing::Require(document.FindValue(section, line->name) != nullptr);

    const std::string_view section = Piece(edit), key = Piece(edit), value = Piece(edit);
    try {
        if (data[0] & 2)
            document.DeleteKey(section, key);
        else if (data[0] & 4)
            document.EraseSection(section);
        else
            document.SetValue(section, key, value);
    } catch (const std::invalid_argument&) {
        return 0; // refused: nothing to check
    }
    const IniDocument reread = IniDocument::Parse(document.Serialize(), encoding);
    const std::string* expected = document.FindValue(section, key);
    const std::string* actual = reread.FindValue(section, key);
    fuzzing::Require((expected == nullptr) == (actual == nullptr));
    fuzzing::Require(expected == nullptr || *expected == *actual);
    // Nor does any other line read differently.
    fuzzing::Require(reread.SectionNames() == document.SectionNames());
    for (const std::string& name : document.SectionNames()) {
        const std::vector<const IniLine*> want = document.KeyLines(name), got = reread.KeyLines(name);
        fuzzing::Require(want.size() == got.size());
        for (std::size_t i = 0; i < want.size() && i < got.size(); ++i)
            fuzzing::Require(want[i]->name == got[i]->name && want[i]->value == got[i]->value);
    }
    return 0;
}
