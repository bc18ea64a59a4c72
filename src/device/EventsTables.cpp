// The device's own texts, one row per entry, as its firmware holds them.
#include "device/EventSets.h"

namespace {

// A row's place is the position that a notice word carries, so a row inserted in the middle would
// give every later position the text of its neighbour. Several sets share this array and cut it
// off by their count, so a row that only some keys have must stand at the end. That is why 54 and
// 47 follow 50 out of numeric order: a count of 37 ends at event 50, 38 takes in event 54, and 39
// takes in event 47 as well.
const tEventStaticRecord kSystemErrors[] = {
    {1, "Связь с ИМ  ", "No Link MM  "},
    {2, "ПЗУ ИМ      ", "EEPROM MM   "},
    {3, "Разбег част.", "Freq.Differ."},
    {4, "Ошибка ИМ   ", "ERROR MM    "},
    {5, "Цифр. фильтр", "Digit.Filter"},
    {6, "DMA 1 ИМ    ", "DMA 1 MM    "},
    {7, "DMA 2 ИМ    ", "DMA 2 MM    "},
    {8, "DMA 3 ИМ    ", "DMA 3 MM    "},
    {9, "АЦП ИМ DRDY1", "ADC MM DRDY1"},
    {10, "АЦП ИМ DRDY2", "ADC MM DRDY2"},
    {11, "АЦП ИМ код T", "ADC MM: T   "},
    {12, "АЦП ИМ код R", "ADC MM: R   "},
    {13, "АЦП ИМ код U", "ADC MM: Ug  "},
    {14, "АЦП ИМ iTs  ", "ADC MM: iTs "},
    {15, "АЦП ИМ aVm  ", "ADC MM: aVm "},
    {16, "АЦП ИМ diag ", "ADC MM: diag"},
    {17, "ИМ: ампл. X ", "MM: Amp. X  "},
    {18, "ИМ: ампл. Y ", "MM: Amp. Y  "},
    {25, "Контр. сумма", "Bad Checksum"},
    {30, "Сенсор данн.", "Sensor Data "},
    {31, "Технол. дан.", "Technol.Data"},
    {32, "Измер. данн.", "Meas. Data  "},
    {33, "Отд.комп. д.", "Sep.Comps.D."},
    {34, "Системные д.", "System Data "},
    {35, "Калибров. д.", "Calibr. Data"},
    {36, "Дисп. данные", "Display Data"},
    {37, "Сумматор. д.", "Totals Data "},
    {38, "Выход 1 д.  ", "Out 1 Data  "},
    {39, "Выход 2 д.  ", "Out 2 Data  "},
    {40, "Выход 3 д.  ", "Out 3 Data  "},
    {41, "Ток.выход д.", "Cur.Out Data"},
    {42, "Дис.входы д.", "Dis.Inp.Data"},
    {43, "Конф.конц.д.", "Conc.Conf.D."},
    {44, "Конф.HART д.", "HART Data   "},
    {45, "Конф.Catch д", "Catch Data  "},
    {46, "Конф.Burst д", "Burst Data  "},
    {50, "Термод. ЦАП ", "TermSens.DAC"},
    {54, "Совмест. MMI", "MMI Compatib"},
    {47, "Конф. ГЖС д.", "GFM Config  "},
};

// Key 9 needs its own array because event 47 stands before 50 and 54 here. Position 36 gives event
// 47 for key 9 but event 50 for key 10; positions 37 and 38 give 50 and 54 here, but 54 and 47
// there. The Russian text of event 47 also differs between the two. Positions 0 to 35 repeat
// kSystemErrors, so a change to one of those shared texts has to be made in both arrays.
const tEventStaticRecord kSystemErrorsKey9[] = {
    {1, "Связь с ИМ  ", "No Link MM  "},
    {2, "ПЗУ ИМ      ", "EEPROM MM   "},
    {3, "Разбег част.", "Freq.Differ."},
    {4, "Ошибка ИМ   ", "ERROR MM    "},
    {5, "Цифр. фильтр", "Digit.Filter"},
    {6, "DMA 1 ИМ    ", "DMA 1 MM    "},
    {7, "DMA 2 ИМ    ", "DMA 2 MM    "},
    {8, "DMA 3 ИМ    ", "DMA 3 MM    "},
    {9, "АЦП ИМ DRDY1", "ADC MM DRDY1"},
    {10, "АЦП ИМ DRDY2", "ADC MM DRDY2"},
    {11, "АЦП ИМ код T", "ADC MM: T   "},
    {12, "АЦП ИМ код R", "ADC MM: R   "},
    {13, "АЦП ИМ код U", "ADC MM: Ug  "},
    {14, "АЦП ИМ iTs  ", "ADC MM: iTs "},
    {15, "АЦП ИМ aVm  ", "ADC MM: aVm "},
    {16, "АЦП ИМ diag ", "ADC MM: diag"},
    {17, "ИМ: ампл. X ", "MM: Amp. X  "},
    {18, "ИМ: ампл. Y ", "MM: Amp. Y  "},
    {25, "Контр. сумма", "Bad Checksum"},
    {30, "Сенсор данн.", "Sensor Data "},
    {31, "Технол. дан.", "Technol.Data"},
    {32, "Измер. данн.", "Meas. Data  "},
    {33, "Отд.комп. д.", "Sep.Comps.D."},
    {34, "Системные д.", "System Data "},
    {35, "Калибров. д.", "Calibr. Data"},
    {36, "Дисп. данные", "Display Data"},
    {37, "Сумматор. д.", "Totals Data "},
    {38, "Выход 1 д.  ", "Out 1 Data  "},
    {39, "Выход 2 д.  ", "Out 2 Data  "},
    {40, "Выход 3 д.  ", "Out 3 Data  "},
    {41, "Ток.выход д.", "Cur.Out Data"},
    {42, "Дис.входы д.", "Dis.Inp.Data"},
    {43, "Конф.конц.д.", "Conc.Conf.D."},
    {44, "Конф.HART д.", "HART Data   "},
    {45, "Конф.Catch д", "Catch Data  "},
    {46, "Конф.Burst д", "Burst Data  "},
    {47, "Конф. ГЖС   ", "GFM Config  "},
    {50, "Термод. ЦАП ", "TermSens.DAC"},
    {54, "Совмест. MMI", "MMI Compatib"},
};

// All ten sets share this array and differ in how many rows they use. A count of 14 ends at event
// 23, 15 adds event 24, and 17 adds the amplitude events 26 and 27. A row added at the end stays
// out of a set until that set's count is raised, and a count above 17 would read past the array.
const tEventStaticRecord kSystemWarnings[] = {
    {1, "Включение   ", "Power Up    "},
    {2, "Фикс.выход 1", "Fixed Out. 1"},
    {3, "Фикс.выход 2", "Fixed Out. 2"},
    {4, "Фикс.выход 3", "Fixed Out. 3"},
    {5, "Фикс.ток.вых", "Fixed CurOut"},
    {10, "Error CdcId ", "Error CdcId "},
    {11, "Error CdcInt", "Error CdcInt"},
    {12, "Клав не найд", "Keys Not Fnd"},
    {13, "Дисп не найд", "Disp Not Fnd"},
    {15, "Корр. плотн.", "No Dens.Corr"},
    {17, "Обнуление...", "Zeroing...  "},
    {19, "HART буф.мал", "HART BufLack"},
    {21, "Фикс. перем.", "Fixed DevVar"},
    {23, "Запуск ИМ   ", "Reset MM    "},
    {24, "Совмест. MMI", "MMI Compatib"},
    {26, "ИМ: ампл. X ", "MM: Amp. X  "},
    {27, "ИМ: ампл. Y ", "MM: Amp. Y  "},
};

// Both rows belong to every set. The numbers start at 2, so position 0 gives event 2 and position
// 1 gives event 3; a number can't be worked out from a position without the table.
const tEventStaticRecord kProcessErrors[] = {
    {2, "Низк.ур.пит.", "Low Power   "},
    {3, "Разр. потока", "Flow Break  "},
};

// The last row, event 90, is used by the sets with a count of 19, those of keys 9 and 10; the
// others stop at event 88 with a count of 18. Position 5 gives event 41, since the five rows 1, 2,
// 11, 12 and 13 stand before it.
const tEventStaticRecord kProcessWarnings[] = {
    {1, "Велик мас.р.", "Large M.Flow"},
    {2, "Диап.темпер.", "Temp. Range "},
    {11, "Вых1:Запазд.", "Out1:Delayed"},
    {12, "Вых1:Зап>буф", "Out1:Del>buf"},
    {13, "Вых1:буфер п", "Out1:Overful"},
    {41, "Ток:буфер п.", "Cur:Overfull"},
    {42, "Огран. т.вых", "Satur.CurOut"},
    {61, "Сум1: Ґ>Макс", "Total1:Ґ>Max"},
    {62, "Сум2: Ґ>Макс", "Total2:Ґ>Max"},
    {63, "Сум3: Ґ>Макс", "Total3:Ґ>Max"},
    {64, "Сум4: Ґ>Макс", "Total4:Ґ>Max"},
    {70, "ЦС: темп КЛА", "TF: PWL Temp"},
    {71, "СН: темп КЛА", "CF: PWL Temp"},
    {72, "Конц. огран.", "Conc.Limited"},
    {80, "Пробк. поток", "Slug Flow   "},
    {82, "Ош.захв.давл", "Ext.Pres.Bad"},
    {86, "Темп.электр.", "Electr.Temp."},
    {88, "Давл. > Макс", "Press. > Max"},
    {90, "ГЖС         ", "Gas-Fl. Mix."},
};

} // namespace

// Index k - 1 holds the event set of description-set key k; each set
// lists the types 0x80, 0x40, 0x20 and 0x10 in that order.
constinit const tEventTableSet BuiltInEventSets[kEventSetCount] = {
    {{{kSystemErrors, 37}, {kSystemWarnings, 14}, {kProcessErrors, 2}, {kProcessWarnings, 18}}}, // key 1
    {{{kSystemErrors, 37}, {kSystemWarnings, 14}, {kProcessErrors, 2}, {kProcessWarnings, 18}}}, // key 2
    {{{kSystemErrors, 37}, {kSystemWarnings, 14}, {kProcessErrors, 2}, {kProcessWarnings, 18}}}, // key 3
    {{{kSystemErrors, 37}, {kSystemWarnings, 14}, {kProcessErrors, 2}, {kProcessWarnings, 18}}}, // key 4
    {{{kSystemErrors, 37}, {kSystemWarnings, 14}, {kProcessErrors, 2}, {kProcessWarnings, 18}}}, // key 5
    {{{kSystemErrors, 37}, {kSystemWarnings, 14}, {kProcessErrors, 2}, {kProcessWarnings, 18}}}, // key 6
    {{{kSystemErrors, 38}, {kSystemWarnings, 15}, {kProcessErrors, 2}, {kProcessWarnings, 18}}}, // key 7
    {{{kSystemErrors, 38}, {kSystemWarnings, 15}, {kProcessErrors, 2}, {kProcessWarnings, 18}}}, // key 8
    {{{kSystemErrorsKey9, 39}, {kSystemWarnings, 17}, {kProcessErrors, 2}, {kProcessWarnings, 19}}}, // key 9
    {{{kSystemErrors, 39}, {kSystemWarnings, 17}, {kProcessErrors, 2}, {kProcessWarnings, 19}}}, // key 10
};
