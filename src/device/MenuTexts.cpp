/*
 * Builds the program's menu texts for one description-set key from the static lists. A table made
 * at compile time tells for each member which list it takes and how that list is converted.
 * Loading copies each list into a raw vector, splits it into a Russian and an English half, drops
 * the leading texts of each half and cleans the rest. Members are rebuilt in full on each load,
 * apart from the last, which has no source.
 */
#include "device/MenuTexts.h"

#include <cstddef>
#include <string_view>

#include "lib/Assert.h"
#include "device/MenuLists.h"
#include "device/ParamTableSet.h"

namespace {

// Where each member's items come from and how they are converted. Members 19 to
// 21 take the set's lists 20, 21, 19: the totalizer status menu stands before
// the mode menus in the set but after them among the members.
struct MemberSource {
    enum Kind { SetDisplayMenu, SetPlainList, OwnPlainList, None } kind;
    std::size_t list;
};

constexpr std::array<MemberSource, kMenuTextsMemberCount> MakeMemberSources()
{
    std::array<MemberSource, kMenuTextsMemberCount> m{};
    for (std::size_t i = 0; i <= 50; ++i)
        m[i] = {MemberSource::SetDisplayMenu, i};
    m[19].list = 20;
    m[20].list = 21;
    m[21].list = 19;
    for (std::size_t i = 51; i <= 55; ++i)
        m[i] = {MemberSource::SetPlainList, i};
    // The own lists take up members 56 to 58, so the set's lists after them move up by three:
    // member 59 takes list 56 and member 75 takes list 72.
    for (std::size_t i = 56; i <= 58; ++i)
        m[i] = {MemberSource::OwnPlainList, i - 56};
    for (std::size_t i = 59; i <= 75; ++i)
        m[i] = {MemberSource::SetPlainList, i - 3};
    // LoadDescription doesn't write this member.
    m[76] = {MemberSource::None, 0};
    return m;
}

constexpr auto kMemberSources = MakeMemberSources();

static_assert(kMenuSetCount == kPmSetCount, "one menu set per description-set key");

// The registry decides which keys exist; the menu sets follow its key order.
const tMenuTableSet& MenuSetOfKey(unsigned key)
{
    const tRegRecord* reg_rec = FindRegRecord(key);
    KANTRELO_ASSERT(reg_rec != NULL);
    return BuiltInMenuSets[reg_rec->key - 1];
}

tRawMenuList ToRawList(const tMenuStaticList& list)
{
    // An absent list is a null pointer with count 0, which makes a valid empty range and so an
    // empty vector.
    return tRawMenuList(list.texts, list.texts + list.count);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Copies the text between matches and puts `to` in place of each match. `from` must not be empty,
// because the search moves on by its length.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string result;
    std::size_t done = 0;
    for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, done)) {
        result.append(text.substr(done, at - done)).append(to);
        done = at + from.size();
    }
    return result.append(text.substr(done));
}

constexpr std::string_view kSuperscriptThree = "і";
constexpr std::string_view kSuperscriptTwo = "І";

// The display font draws the Windows-1251 letters "і" (0xB3) and "І" (0xB2)
// as a superscript 3 and 2; the program shows the digits.
std::string WriteSuperscriptDigits(std::string_view item)
{
    if (item.find(kSuperscriptThree) == std::string_view::npos && item.find(kSuperscriptTwo) == std::string_view::npos)
        return std::string(item);
    return ReplaceAll(ReplaceAll(item, kSuperscriptThree, "3"), kSuperscriptTwo, "2");
}

std::string DisplayMenuItem(std::string_view item)
{
    // Removes an item number of one or two digits with its period, then at most one space: "12.
    // Name" and "3.Name" both become "Name". Digits without such a period stay, as in "9600".
    if (!item.empty() && IsDigit(item[0])) {
        if (item.size() >= 3 && IsDigit(item[1]) && item[2] == '.')
            item.remove_prefix(3);
        else if (item.size() >= 2 && item[1] == '.')
            item.remove_prefix(2);
    }
    if (!item.empty() && item[0] == ' ')
        item.remove_prefix(1);
    return WriteSuperscriptDigits(item);
}

// Positions [firstOfHalf, half) of each half, edited by `edit`.
template <typename Edit>
TMenuStrings SplitHalves(const tRawMenuList& raw, std::size_t firstOfHalf, Edit edit)
{
    // With 24 raw texts and firstOfHalf 2, half is 12: Russian items come from positions 2 to 11
    // and English ones from 14 to 23.
    const std::size_t half = raw.size() / 2;
    TMenuStrings result(2);
    for (std::size_t language = 0; language < 2; ++language) {
        // The test keeps the unsigned subtraction from wrapping when an absent list gives half 0.
        // The result then still has two languages, both empty.
        result[language].reserve(half > firstOfHalf ? half - firstOfHalf : 0);
        for (std::size_t i = firstOfHalf; i < half; ++i)
            result[language].push_back(edit(raw[language * half + i]));
    }
    return result;
}

} // namespace

TMenuTexts::TMenuTexts()
{
    LoadDescription(1);
}

TMenuStrings TMenuTexts::ConvertDisplayMenu(const tRawMenuList& raw)
{
    // Skips the title and the exit item, so index 0 is the first numbered item.
    return SplitHalves(raw, 2, DisplayMenuItem);
}

TMenuStrings TMenuTexts::ConvertPlainList(const tRawMenuList& raw)
{
    return SplitHalves(raw, 1, WriteSuperscriptDigits);
}

void TMenuTexts::LoadDescription(unsigned key)
{
    // The key is looked up before the loop, ahead of any change to a member.
    const tMenuTableSet& set = MenuSetOfKey(key);
    for (std::size_t i = 0; i < kMenuTextsMemberCount; ++i) {
        const MemberSource& source = kMemberSources[i];
        switch (source.kind) {
        case MemberSource::SetDisplayMenu: members[i] = ConvertDisplayMenu(ToRawList(set.lists[source.list])); break;
        case MemberSource::SetPlainList: members[i] = ConvertPlainList(ToRawList(set.lists[source.list])); break;
        case MemberSource::OwnPlainList: members[i] = ConvertPlainList(ToRawList(OwnMenuLists[source.list])); break;
        case MemberSource::None: break;
        }
    }
}
