/*
 * Declares the text arrays from which the built-in menu sets are put together. Each array holds a
 * Russian half and an English half of equal length, so each bound is even. The bounds let
 * std::size work where only the declaration is visible, and a definition with another bound
 * doesn't compile. The definitions need these extern declarations in view, because a const array
 * at namespace scope is otherwise local to its source file.
 */
#pragma once
// The device's own texts, one row per entry, as its firmware holds them.
// The lists of the built-in menu sets, shared by the sets of every key; a list
// whose texts equal an earlier list is not repeated.

namespace builtin_menu {

// Lists 0 to 50 are display menus, whose halves begin with a title and an exit item: 26 texts make
// 13 per language, 11 of them numbered items.
extern const char* const SetList0[26];
extern const char* const SetList1[24];
extern const char* const SetList2[10];
extern const char* const SetList3[10];
extern const char* const SetList4[24];
extern const char* const SetList5[10];
extern const char* const SetList6[10];
extern const char* const SetList7[10];
extern const char* const SetList8[10];
extern const char* const SetList9[14];
extern const char* const SetList10[6];
extern const char* const SetList11[8];
extern const char* const SetList12[8];
extern const char* const SetList13[14];
// Left empty in the sets of keys 1 to 7.
extern const char* const SetList14[8];
extern const char* const SetList15[18];
extern const char* const SetList16[58];
extern const char* const SetList17[60];
extern const char* const SetList18[20];
extern const char* const SetList19[8];
extern const char* const SetList20[10];
extern const char* const SetList21[10];
extern const char* const SetList22[12];
extern const char* const SetList23[10];
extern const char* const SetList24[36];
// There is no SetList25: the sets use SetList18 in that place. Places 32, 33 and 35 are filled in
// the same way from 24, 30 and 29.
extern const char* const SetList26[12];
extern const char* const SetList27[10];
extern const char* const SetList28[10];
extern const char* const SetList29[22];
extern const char* const SetList30[8];
extern const char* const SetList31[12];
extern const char* const SetList34[8];
extern const char* const SetList36[10];
extern const char* const SetList37[10];
extern const char* const SetList38[18];
extern const char* const SetList39[12];
extern const char* const SetList40[8];
extern const char* const SetList41[8];
extern const char* const SetList42[10];
extern const char* const SetList43[24];
extern const char* const SetList44[10];
extern const char* const SetList45[12];
extern const char* const SetList46[8];
extern const char* const SetList47[10];
extern const char* const SetList48[8];
extern const char* const SetList49[8];
extern const char* const SetList50[8];
// From here on the lists are plain, with one empty text before the items of each half: 12 texts
// make five items per language.
extern const char* const SetList51[12];
extern const char* const SetList52[6];
extern const char* const SetList53[14];
extern const char* const SetList54[22];
extern const char* const SetList55[22];
extern const char* const SetList56[24];
extern const char* const SetList57[22];
extern const char* const SetList58[8];
extern const char* const SetList59[8];
extern const char* const SetList60[8];
extern const char* const SetList61[8];
extern const char* const SetList62[12];
extern const char* const SetList63[18];
extern const char* const SetList64[8];
extern const char* const SetList65[8];
extern const char* const SetList66[6];
extern const char* const SetList67[10];
extern const char* const SetList68[22];
extern const char* const SetList69[8];
extern const char* const SetList70[10];
extern const char* const SetList71[6];
extern const char* const SetList72[6];

} // namespace builtin_menu
