// The device's own texts, one row per entry, as its firmware holds them.
#include <iterator>

#include "device/MenuLists.h"
#include "device/MenuListsData.h"

namespace {

#define SET_LIST(n) tMenuStaticList{builtin_menu::SetList##n, std::size(builtin_menu::SetList##n)}

// The sets differ only in the alarm menu (list 14, from key 8 on) and the
// Ex marking lists (54 and 55, key 10 only); a set without them has them empty.
constexpr tMenuTableSet MakeMenuSet(bool hasOnAlarmMenu, bool hasExMarkingLists)
{
    tMenuTableSet set{{
        SET_LIST(0),
        SET_LIST(1),
        SET_LIST(2),
        SET_LIST(3),
        SET_LIST(4),
        SET_LIST(5),
        SET_LIST(6),
        SET_LIST(7),
        SET_LIST(8),
        SET_LIST(9),
        SET_LIST(10),
        SET_LIST(11),
        SET_LIST(12),
        SET_LIST(13),
        SET_LIST(14),
        SET_LIST(15),
        SET_LIST(16),
        SET_LIST(17),
        SET_LIST(18),
        SET_LIST(19),
        SET_LIST(20),
        SET_LIST(21),
        SET_LIST(22),
        SET_LIST(23),
        SET_LIST(24),
        SET_LIST(18), // list 25: the same texts as list 18
        SET_LIST(26),
        SET_LIST(27),
        SET_LIST(28),
        SET_LIST(29),
        SET_LIST(30),
        SET_LIST(31),
        SET_LIST(24), // list 32: the same texts as list 24
        SET_LIST(30), // list 33: the same texts as list 30
        SET_LIST(34),
        SET_LIST(29), // list 35: the same texts as list 29
        SET_LIST(36),
        SET_LIST(37),
        SET_LIST(38),
        SET_LIST(39),
        SET_LIST(40),
        SET_LIST(41),
        SET_LIST(42),
        SET_LIST(43),
        SET_LIST(44),
        SET_LIST(45),
        SET_LIST(46),
        SET_LIST(47),
        SET_LIST(48),
        SET_LIST(49),
        SET_LIST(50),
        SET_LIST(51),
        SET_LIST(52),
        SET_LIST(53),
        SET_LIST(54),
        SET_LIST(55),
        SET_LIST(56),
        SET_LIST(57),
        SET_LIST(58),
        SET_LIST(59),
        SET_LIST(60),
        SET_LIST(61),
        SET_LIST(62),
        SET_LIST(63),
        SET_LIST(64),
        SET_LIST(65),
        SET_LIST(66),
        SET_LIST(67),
        SET_LIST(68),
        SET_LIST(69),
        SET_LIST(70),
        SET_LIST(71),
        SET_LIST(72),
    }};
    if (!hasOnAlarmMenu)
        set.lists[14] = tMenuStaticList{};
    if (!hasExMarkingLists) {
        set.lists[54] = tMenuStaticList{};
        set.lists[55] = tMenuStaticList{};
    }
    return set;
}

#undef SET_LIST

} // namespace

// Index k - 1 holds the menu set of description-set key k.
constinit const tMenuTableSet BuiltInMenuSets[kMenuSetCount] = {
    MakeMenuSet(false, false), // key 1
    MakeMenuSet(false, false), // key 2
    MakeMenuSet(false, false), // key 3
    MakeMenuSet(false, false), // key 4
    MakeMenuSet(false, false), // key 5
    MakeMenuSet(false, false), // key 6
    MakeMenuSet(false, false), // key 7
    MakeMenuSet(true, false), // key 8
    MakeMenuSet(true, false), // key 9
    MakeMenuSet(true, true), // key 10
};
