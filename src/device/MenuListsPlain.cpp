// The device's own texts, one row per entry, as its firmware holds them.
#include "device/MenuListsData.h"

// Plain lists: an empty text, then the items, as the device display stores them. "і" and "І" stand where
// the display shows a superscript 3 or 2; conversion writes the digits.

namespace builtin_menu {

// The halves must keep the same length and order, because a list is split in the middle and an
// item is found by its place: the fourth item is "Ошибка-Шум" in one half and "Error-Noisy" in the
// other.
const char* const SetList51[12] = {
    "",
    "ОК-Применен",
    "Ошибка-Велик",
    "Ошибка-Мал",
    "Ошибка-Шум",
    "Ошибка-Запис",
    "",
    "OK-Applied",
    "Error-High",
    "Error-Low",
    "Error-Noisy",
    "Error-Write",
};

// Conversion drops the empty text of each half, so two items per language remain and "Ex" has
// index 1.
const char* const SetList52[6] = {
    "",
    "Общепр.",
    "Ex",
    "",
    "None-Ex",
    "Ex",
};

const char* const SetList53[14] = {
    "",
    "0ExiaIIB(T1)",
    "0ExiaIIB(T2)",
    "0ExiaIIB(T3)",
    "0ExiaIIB(T4)",
    "0ExiaIIB(T5)",
    "0ExiaIIB(T6)",
    "",
    "0ExiaIIB(T1)",
    "0ExiaIIB(T2)",
    "0ExiaIIB(T3)",
    "0ExiaIIB(T4)",
    "0ExiaIIB(T5)",
    "0ExiaIIB(T6)",
};

// Only the set of key 10 includes this list and the next one; for the other keys both are empty.
// Each half has ten items, the same in both languages.
const char* const SetList54[22] = {
    "",
    "0Ex ia IIB T6…T5 Ga X",
    "0Ex ia IIC T6…T5 Ga X",
    "0Ex ia IIB T6…T4 Ga X",
    "0Ex ia IIC T6…T4 Ga X",
    "0Ex ia IIB T6…T3 Ga X",
    "0Ex ia IIC T6…T3 Ga X",
    "0Ex ia IIB T6…T2 Ga X",
    "0Ex ia IIC T6…T2 Ga X",
    "0Ex ia IIB T6…T1 Ga X",
    "0Ex ia IIC T6…T1 Ga X",
    "",
    "0Ex ia IIB T6…T5 Ga X",
    "0Ex ia IIC T6…T5 Ga X",
    "0Ex ia IIB T6…T4 Ga X",
    "0Ex ia IIC T6…T4 Ga X",
    "0Ex ia IIB T6…T3 Ga X",
    "0Ex ia IIC T6…T3 Ga X",
    "0Ex ia IIB T6…T2 Ga X",
    "0Ex ia IIC T6…T2 Ga X",
    "0Ex ia IIB T6…T1 Ga X",
    "0Ex ia IIC T6…T1 Ga X",
};

const char* const SetList55[22] = {
    "",
    "1Ex db IIB T6 Gb X",
    "1Ex db IIC T6 Gb X",
    "1Ex db [ia Ga] IIB T6 Gb X",
    "1Ex db [ia Ga] IIC T6 Gb X",
    "1Ex db [ia Ga] IIB T6…T5 Gb X",
    "1Ex db [ia Ga] IIC T6…T5 Gb X",
    "1Ex db [ia Ga] IIB T6…T4 Gb X",
    "1Ex db [ia Ga] IIC T6…T4 Gb X",
    "1Ex db [ia Ga] IIB T6…T3 Gb X",
    "1Ex db [ia Ga] IIC T6…T3 Gb X",
    "",
    "1Ex db IIB T6 Gb X",
    "1Ex db IIC T6 Gb X",
    "1Ex db [ia Ga] IIB T6 Gb X",
    "1Ex db [ia Ga] IIC T6 Gb X",
    "1Ex db [ia Ga] IIB T6…T5 Gb X",
    "1Ex db [ia Ga] IIC T6…T5 Gb X",
    "1Ex db [ia Ga] IIB T6…T4 Gb X",
    "1Ex db [ia Ga] IIC T6…T4 Gb X",
    "1Ex db [ia Ga] IIB T6…T3 Gb X",
    "1Ex db [ia Ga] IIC T6…T3 Gb X",
};

// The two daily units stand after "т/ч" and not beside their mass units, so the index can't be
// worked out from mass and time: "кг/ч" has index 5 but "кг/сут" has index 9.
const char* const SetList56[24] = {
    "",
    "г/с",
    "г/мин",
    "г/ч",
    "кг/с",
    "кг/мин",
    "кг/ч",
    "т/с",
    "т/мин",
    "т/ч",
    "кг/сут",
    "т/сут",
    "",
    "g/s",
    "g/min",
    "g/h",
    "kg/s",
    "kg/min",
    "kg/h",
    "t/s",
    "t/min",
    "t/h",
    "kg/day",
    "t/day",
};

// Conversion turns "смі/мин" into "см3/мин" and "cmі/min" into "cm3/min". The English half needs
// the same Cyrillic letter, since a Latin "i" would not be replaced. There are ten items here
// against eleven mass flow units, so an index in one list doesn't fit the other.
const char* const SetList57[22] = {
    "",
    "смі/с",
    "смі/мин",
    "смі/ч",
    "мі/с",
    "мі/мин",
    "мі/ч",
    "л/с",
    "л/мин",
    "л/ч",
    "мі/сут",
    "",
    "cmі/s",
    "cmі/min",
    "cmі/h",
    "mі/s",
    "mі/min",
    "mі/h",
    "l/s",
    "l/min",
    "l/h",
    "mі/day",
};

// "г/смі" becomes "г/см3", while "кг/л" passes through unchanged.
const char* const SetList58[8] = {
    "",
    "г/смі",
    "кг/л",
    "кг/мі",
    "",
    "g/cmі",
    "kg/l",
    "kg/mі",
};

const char* const SetList59[8] = {
    "",
    "°C",
    "K",
    "°F",
    "",
    "°C",
    "K",
    "°F",
};

// The space after a one-letter unit survives conversion, which doesn't trim plain items, so a
// comparison with "g" fails where "g " matches.
const char* const SetList60[8] = {
    "",
    "г ",
    "кг",
    "т ",
    "",
    "g ",
    "kg",
    "t ",
};

const char* const SetList61[8] = {
    "",
    "смі",
    "л",
    "мі",
    "",
    "cmі",
    "l",
    "mі",
};

// The capital letter stands for a 2 here: "кгс/смІ" becomes "кгс/см2". The Latin "i" in "psi" is a
// different character and stays.
const char* const SetList62[12] = {
    "",
    "psi",
    "бар",
    "кгс/смІ",
    "кПа",
    "МПа",
    "",
    "psi",
    "bar",
    "kgf/cmІ",
    "kPa",
    "MPa",
};

// The first four items are those of SetList67, in the same order, so indexes 0 to 3 mean the same
// in both lists; 4 to 7 exist only here.
const char* const SetList63[18] = {
    "",
    "Не использ.",
    "Мас. расход",
    "Об. расход",
    "Прив. об.р.",
    "М.расх.цели",
    "М.расх.нос.",
    "Об.рас.цели",
    "Об.рас.нос.",
    "",
    "Not Used",
    "Mass Flow",
    "Vol. Flow",
    "Corr. V.F.",
    "Targ. M.F.",
    "Carr. M.F.",
    "Targ. V.F.",
    "Carr. V.F.",
};

const char* const SetList64[8] = {
    "",
    "Двунаправл.",
    "Положит.",
    "Отрицат.",
    "",
    "Bidirect.",
    "Forward",
    "Reverse",
};

const char* const SetList65[8] = {
    "",
    "Стоп",
    "Послед.",
    "Игнор.",
    "",
    "Stop",
    "Hold",
    "Actual",
};

const char* const SetList66[6] = {
    "",
    "Активен",
    "Останов",
    "",
    "Active",
    "Stopped",
};

const char* const SetList67[10] = {
    "",
    "Не использ.",
    "Мас. расход",
    "Об. расход",
    "Прив. об.р.",
    "",
    "Not Used",
    "Mass Flow",
    "Vol. Flow",
    "Corr. V.F.",
};

// The rates are texts, not numbers. Plain lists don't go through the removal of item numbers, so
// the leading digits stay.
const char* const SetList68[22] = {
    "",
    "1200",
    "2400",
    "4800",
    "9600",
    "14400",
    "19200",
    "28800",
    "38400",
    "57600",
    "115200",
    "",
    "1200",
    "2400",
    "4800",
    "9600",
    "14400",
    "19200",
    "28800",
    "38400",
    "57600",
    "115200",
};

const char* const SetList69[8] = {
    "",
    "Нет",
    "Нечет.",
    "Четн.",
    "",
    "None",
    "Odd",
    "Even",
};

// The digits are the item itself and are kept in full; the order of the four texts sets their
// indexes.
const char* const SetList70[10] = {
    "",
    "3210",
    "1032",
    "2301",
    "0123",
    "",
    "3210",
    "1032",
    "2301",
    "0123",
};

const char* const SetList71[6] = {
    "",
    "Выкл",
    "Вкл",
    "",
    "Off",
    "On",
};

// The negative answer comes first, as in SetList71, so index 0 is "No" and index 1 is "Yes".
const char* const SetList72[6] = {
    "",
    "Нет",
    "Да",
    "",
    "No",
    "Yes",
};

} // namespace builtin_menu
