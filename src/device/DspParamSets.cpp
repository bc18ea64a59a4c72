// The seven measuring-module (DSP) description sets. Every DSP parameter has
// access 2 and occupies one address whatever its type; `flags` are 0 in sets
// 1 to 6 and set 7 gives each row its own. The English texts are empty: the
// measuring module's tools show the Russian ones.
#include "device/ParamRows.h"

namespace {

// For rows that are the same in every set. They fill addresses 0 (SnBoard) to 19 (Checksum)
// without a gap, so this part of the address map does not depend on the key. A row belongs here
// only if its name, type and address hold for all seven sets; otherwise it needs one row for each
// variant, with set lists that do not overlap.
constexpr std::uint32_t kAll = Sets(1, 2, 3, 4, 5, 6, 7);
// For the rows that start at address 20, which sets 1 and 2 lack: those two end at address 19.
// Sets 3 and 4 end at 51, sets 5 and 7 at 61, and set 6 at 62. Address 43 is the exception inside
// the common range: it is NotUsed3 in sets 3, 4, 5 and 7 but DrivePhaseSetup in set 6, so it has
// two rows with separate set lists instead of this constant.
constexpr std::uint32_t kNewModule = Sets(3, 4, 5, 6, 7);

// The length of a value in bytes, taken from its type so that no row can state a length that
// contradicts it. It says nothing about addresses: R0 is a float of 4 bytes at address 2, and the
// next parameter still stands at address 3. Being constexpr, it is worked out while the constexpr
// row table is built.
constexpr std::uint32_t LengthOf(std::uint32_t type)
{
    switch (type) {
    // The type of ManufactureData, whose value is a day, a month and a year: three bytes, the one
    // length here that is not a power of two.
    case DSP_TYPE_DOTTED: return 3;
    case DSP_TYPE_UINT8: return 1;
    case DSP_TYPE_INT16:
    case DSP_TYPE_UINT16: return 2;
    case DSP_TYPE_INT32:
    case DSP_TYPE_UINT32:
    case DSP_TYPE_FLOAT: return 4;
    // A type without a case gets length 0, and its row still compiles. A new value type therefore
    // needs its case here before a row uses it. The headers do not come through here; they set
    // their length 0 themselves.
    default: return 0;
    }
}

// `flags7`: the row's flags in set 7.
constexpr tParamRow Row(const char* name, std::uint32_t type, std::uint32_t address, std::uint32_t sets,
                        std::uint32_t flags7, const char* ruName, const char* ruHint)
{
    // The 0x000 before `sets` is the flags value for the sets in general; the closing pair
    // Sets(7), flags7 replaces it for set 7 alone. SnBoard, given 0x100, thus has flags 0 in sets
    // 1 to 6 and 0x100 in set 7. In a row that is not part of set 7, such as the FilterResp rows
    // of set 6, flags7 has no effect. The two empty strings are the English name and hint.
    return tParamRow{name, name, type, ACCESS_WRITE, address, LengthOf(type), 0x000, sets,
                     ruName, ruHint, "", "", Sets(7), flags7};
}

// Sets 1 to 6 name a header by its Russian title; set 7 by a short English
// name, with the Russian title and an English title as its short names.
constexpr tParamRow OldHeader(const char* title, std::uint32_t sets)
{
    // Address and length 0 are only fillers, since a header holds no value. SnBoard has address 0
    // as well, so a header must be told from a parameter by DSP_TYPE_SECTION and not by its
    // address. The texts are left at their defaults because the title already serves as the name.
    return tParamRow{title, title, DSP_TYPE_SECTION, ACCESS_READ, 0, 0, 0x000, sets};
}

// Stands in the table next to the OldHeader of the same group. Their set lists do not overlap, so
// a set gets one title for a group and not two. Rows carry no reference to their header: only the
// order of the table shows which group a row belongs to, so a row that is moved past a header
// changes its group. A set without a group's rows must be left out of its header too, as sets 1 to
// 4 are for the filter response.
constexpr tParamRow Header7(const char* name, const char* ruName, const char* enName)
{
    // The flags 0x100 stand directly in the general field, with no replacement for set 7 as in
    // Row, because the row exists in set 7 only. Of the texts, the two hints stay empty.
    return tParamRow{name, name, DSP_TYPE_SECTION, ACCESS_READ, 0, 0, 0x100, Sets(7), ruName, "", enName, ""};
}

// clang-format off
inline constexpr tParamRow kDspParamRows[] = {
    OldHeader("Основные параметры", Sets(1, 2, 3, 4, 5, 6)),
    Header7("Basic", "Основные параметры", "Basic Parameters"),
    Row("SnBoard", DSP_TYPE_UINT16, 0, kAll, 0x100, "Серийный номер платы ИМ", "Заводской номер платы измерительного модуля"),
    Row("ManufactureData", DSP_TYPE_DOTTED, 1, kAll, 0x100, "Дата изготовления", "Дата изготовления измерительного модуля: день.месяц.год"),
    Row("R0", DSP_TYPE_FLOAT, 2, kAll, 0x000, "Сопротивление R0, Ом", "Сопротивление термометра сопротивления при 0 °C, Ом"),
    Row("MinCode_ADC1_TC", DSP_TYPE_INT32, 3, kAll, 0x000, "Мин. код АЦП1 (термометр)", "Нижняя граница допустимого кода канала термометра сопротивления"),
    Row("MaxCode_ADC1_TC", DSP_TYPE_INT32, 4, kAll, 0x000, "Макс. код АЦП1 (термометр)", "Верхняя граница допустимого кода канала термометра сопротивления"),
    Row("MinCode_ADC2_Robr", DSP_TYPE_INT32, 5, kAll, 0x000, "Мин. код АЦП2 (образцовое R)", "Нижняя граница допустимого кода канала образцового сопротивления"),
    Row("MaxCode_ADC2_Robr", DSP_TYPE_INT32, 6, kAll, 0x000, "Макс. код АЦП2 (образцовое R)", "Верхняя граница допустимого кода канала образцового сопротивления"),
    Row("MinCode_ADC3_3w", DSP_TYPE_INT32, 7, kAll, 0x000, "Мин. код АЦП3 (3-пров. линия)", "Нижняя граница допустимого кода канала трёхпроводной линии"),
    Row("MaxCode_ADC3_3w", DSP_TYPE_INT32, 8, kAll, 0x000, "Макс. код АЦП3 (3-пров. линия)", "Верхняя граница допустимого кода канала трёхпроводной линии"),
    Row("MinCode_ADC4_Diod", DSP_TYPE_INT32, 9, kAll, 0x000, "Мин. код АЦП4 (диод)", "Нижняя граница допустимого кода канала диодного датчика температуры платы"),
    Row("MaxCode_ADC4_Diod", DSP_TYPE_INT32, 10, kAll, 0x000, "Макс. код АЦП4 (диод)", "Верхняя граница допустимого кода канала диодного датчика температуры платы"),
    Row("MinCode_ADC5_Oru", DSP_TYPE_INT32, 11, kAll, 0x000, "Мин. код АЦП5 (опорное напряжение)", "Нижняя граница допустимого кода канала опорного напряжения"),
    Row("MaxCode_ADC5_Oru", DSP_TYPE_INT32, 12, kAll, 0x000, "Макс. код АЦП5 (опорное напряжение)", "Верхняя граница допустимого кода канала опорного напряжения"),
    Row("MinCode_ADC6_Diag", DSP_TYPE_INT32, 13, kAll, 0x000, "Мин. код АЦП6 (диагностика)", "Нижняя граница допустимого кода диагностического канала"),
    Row("MaxCode_ADC6_Diag", DSP_TYPE_INT32, 14, kAll, 0x000, "Макс. код АЦП6 (диагностика)", "Верхняя граница допустимого кода диагностического канала"),
    Row("Rw_0", DSP_TYPE_FLOAT, 15, kAll, 0x000, "Сопротивление линии: Rw0", "Коэффициент 0 расчёта сопротивления линии связи термометра"),
    Row("Rw_1", DSP_TYPE_FLOAT, 16, kAll, 0x000, "Сопротивление линии: Rw1", "Коэффициент 1 расчёта сопротивления линии связи термометра"),
    Row("Rw_2", DSP_TYPE_FLOAT, 17, kAll, 0x000, "Сопротивление линии: Rw2", "Коэффициент 2 расчёта сопротивления линии связи термометра"),
    Row("Rw_3", DSP_TYPE_FLOAT, 18, kAll, 0x000, "Сопротивление линии: Rw3", "Коэффициент 3 расчёта сопротивления линии связи термометра"),
    Row("Checksum", DSP_TYPE_UINT16, 19, kAll, 0x000, "Контрольная сумма", "Контрольная сумма параметров измерительного модуля"),

    OldHeader("Параметры нового ИМ", Sets(3, 4, 5, 6)),
    Header7("Advanced", "Параметры нового ИМ", "Digital filtering and driving parameters"),
    Row("DriveMode", DSP_TYPE_UINT8, 20, kNewModule, 0x200, "Режим возбуждения", "Режим возбуждения колебаний трубок (выбор из списка)"),
    Row("HwModificationFlags", DSP_TYPE_UINT16, 21, kNewModule, 0x000, "Флаги модификации", "Признаки аппаратной модификации измерительного модуля (битовое поле)"),
    Row("AmplitudeSetPoint", DSP_TYPE_FLOAT, 22, kNewModule, 0x200, "Уставка амплитуды", "Заданная амплитуда колебаний трубок"),
    Row("AGC_Kp", DSP_TYPE_FLOAT, 23, kNewModule, 0x200, "АРУ: коэффициент Kp", "Пропорциональный коэффициент автоматической регулировки усиления"),
    Row("AGC_A3", DSP_TYPE_FLOAT, 24, kNewModule, 0x200, "АРУ: коэффициент A3", "Коэффициент A3 автоматической регулировки усиления"),
    Row("FeedbackErrorDeltaMax", DSP_TYPE_FLOAT, 25, kNewModule, 0x200, "Макс. приращение ошибки ОС", "Наибольшее приращение ошибки обратной связи за один такт"),
    Row("FeedbackErrorKi", DSP_TYPE_FLOAT, 26, kNewModule, 0x200, "Коэффициент Ki ошибки ОС", "Интегральный коэффициент контура обратной связи"),
    Row("FeedbackErrorMax", DSP_TYPE_FLOAT, 27, kNewModule, 0x200, "Макс. ошибка ОС", "Наибольшая допустимая ошибка обратной связи"),
    Row("HardwareDelay", DSP_TYPE_FLOAT, 28, kNewModule, 0x200, "Аппаратная задержка, мкс", "Задержка сигнала в аналоговом тракте, учитываемая при расчёте, мкс"),
    Row("StartDriveFreq", DSP_TYPE_FLOAT, 29, kNewModule, 0x200, "Начальная частота возбуждения, Гц", "Частота, с которой начинается возбуждение при запуске, Гц"),
    Row("FilterP1Base", DSP_TYPE_UINT16, 30, kNewModule, 0x200, "Фильтр: параметр P1", "Базовое значение параметра 1 цифрового фильтра"),
    Row("FilterP2Base", DSP_TYPE_UINT16, 31, kNewModule, 0x200, "Фильтр: параметр P2", "Базовое значение параметра 2 цифрового фильтра"),
    Row("FilterP3Base", DSP_TYPE_UINT16, 32, kNewModule, 0x200, "Фильтр: параметр P3", "Базовое значение параметра 3 цифрового фильтра"),
    Row("FilterP4Base", DSP_TYPE_UINT16, 33, kNewModule, 0x200, "Фильтр: параметр P4", "Базовое значение параметра 4 цифрового фильтра"),
    Row("FilterP5Base", DSP_TYPE_UINT16, 34, kNewModule, 0x200, "Фильтр: параметр P5", "Базовое значение параметра 5 цифрового фильтра"),
    Row("FilterP6Base", DSP_TYPE_UINT16, 35, kNewModule, 0x200, "Фильтр: параметр P6", "Базовое значение параметра 6 цифрового фильтра"),
    Row("MinSensorFrequency", DSP_TYPE_FLOAT, 36, kNewModule, 0x200, "Мин. частота сенсора, Гц", "Нижняя граница рабочей частоты сенсора, Гц"),
    Row("MaxSensorFrequency", DSP_TYPE_FLOAT, 37, kNewModule, 0x200, "Макс. частота сенсора, Гц", "Верхняя граница рабочей частоты сенсора, Гц"),
    Row("FixedDriveFrequency", DSP_TYPE_FLOAT, 38, kNewModule, 0x200, "Фиксированная частота возбуждения, Гц", "Частота возбуждения в режиме фиксированной частоты, Гц"),
    Row("AmplitudeAlarmLevel", DSP_TYPE_FLOAT, 39, kNewModule, 0x000, "Порог аварии по амплитуде", "Амплитуда колебаний, ниже которой выдаётся авария"),
    Row("ADC4Code_Offset", DSP_TYPE_INT32, 40, kNewModule, 0x000, "Смещение кода АЦП4", "Поправка кода канала диодного датчика температуры платы"),
    Row("MaxRefXyFreqDifference", DSP_TYPE_FLOAT, 41, kNewModule, 0x000, "Макс. расхождение частот X/Y, Гц", "Наибольшая допустимая разность частот сигналов датчиков X и Y, Гц"),
    Row("MinStartupTime", DSP_TYPE_FLOAT, 42, kNewModule, 0x200, "Мин. время запуска, с", "Наименьшее время выхода на режим после включения, с"),
    Row("NotUsed3", DSP_TYPE_FLOAT, 43, Sets(3, 4, 5, 7), 0x000, "Резерв", "Не используется"),
    Row("DrivePhaseSetup", DSP_TYPE_FLOAT, 43, Sets(6), 0x000, "Фаза возбуждения, град", "Сдвиг фазы сигнала возбуждения относительно сигнала датчика, град"),
    Row("DacAmpLimiterMax", DSP_TYPE_FLOAT, 44, kNewModule, 0x000, "Макс. амплитуда ЦАП", "Верхний предел амплитуды сигнала ЦАП возбуждения"),
    Row("DacAmpLimiterMin", DSP_TYPE_FLOAT, 45, kNewModule, 0x000, "Мин. амплитуда ЦАП", "Нижний предел амплитуды сигнала ЦАП возбуждения"),
    Row("DelayXYOffset", DSP_TYPE_FLOAT, 46, kNewModule, 0x000, "Смещение задержки X/Y, мкс", "Постоянная поправка временной задержки между каналами X и Y, мкс"),
    Row("TelemetryB1Config", DSP_TYPE_UINT8, 47, kNewModule, 0x200, "Телеметрия: блок 1", "Состав блока 1 телеметрии (битовое поле)"),
    Row("TelemetryB2Config", DSP_TYPE_UINT8, 48, kNewModule, 0x200, "Телеметрия: блок 2", "Состав блока 2 телеметрии (битовое поле)"),
    Row("TelemetryB3Config", DSP_TYPE_UINT8, 49, kNewModule, 0x200, "Телеметрия: блок 3", "Состав блока 3 телеметрии (битовое поле)"),
    Row("TelemetryB4Config", DSP_TYPE_UINT8, 50, kNewModule, 0x200, "Телеметрия: блок 4", "Состав блока 4 телеметрии (битовое поле)"),
    Row("StartupTelemetry", DSP_TYPE_UINT8, 51, kNewModule, 0x200, "Телеметрия при запуске", "Передача телеметрии при запуске: 0 = выключена; 1 = включена"),
    Row("DriveCoilSwitch", DSP_TYPE_UINT8, 52, Sets(6), 0x000, "Катушка возбуждения", "Выбор катушки возбуждения (выбор из списка)"),

    OldHeader("КЛА АЧХ фильтра", Sets(5, 6)),
    Header7("Filter Freq Response", "КЛА АЧХ фильтра", "Digital filter frequency response correction parameters"),
    Row("FilterRespF0", DSP_TYPE_FLOAT, 52, Sets(5, 7), 0x200, "АЧХ фильтра: частота F0, Гц", "Частота точки 0 коррекции АЧХ цифрового фильтра, Гц"),
    Row("FilterRespA0", DSP_TYPE_FLOAT, 53, Sets(5, 7), 0x200, "АЧХ фильтра: амплитуда A0", "Поправка амплитуды в точке 0 коррекции АЧХ цифрового фильтра"),
    Row("FilterRespF1", DSP_TYPE_FLOAT, 54, Sets(5, 7), 0x200, "АЧХ фильтра: частота F1, Гц", "Частота точки 1 коррекции АЧХ цифрового фильтра, Гц"),
    Row("FilterRespA1", DSP_TYPE_FLOAT, 55, Sets(5, 7), 0x200, "АЧХ фильтра: амплитуда A1", "Поправка амплитуды в точке 1 коррекции АЧХ цифрового фильтра"),
    Row("FilterRespF2", DSP_TYPE_FLOAT, 56, Sets(5, 7), 0x200, "АЧХ фильтра: частота F2, Гц", "Частота точки 2 коррекции АЧХ цифрового фильтра, Гц"),
    Row("FilterRespA2", DSP_TYPE_FLOAT, 57, Sets(5, 7), 0x200, "АЧХ фильтра: амплитуда A2", "Поправка амплитуды в точке 2 коррекции АЧХ цифрового фильтра"),
    Row("FilterRespF3", DSP_TYPE_FLOAT, 58, Sets(5, 7), 0x200, "АЧХ фильтра: частота F3, Гц", "Частота точки 3 коррекции АЧХ цифрового фильтра, Гц"),
    Row("FilterRespA3", DSP_TYPE_FLOAT, 59, Sets(5, 7), 0x200, "АЧХ фильтра: амплитуда A3", "Поправка амплитуды в точке 3 коррекции АЧХ цифрового фильтра"),
    Row("FilterRespF4", DSP_TYPE_FLOAT, 60, Sets(5, 7), 0x200, "АЧХ фильтра: частота F4, Гц", "Частота точки 4 коррекции АЧХ цифрового фильтра, Гц"),
    Row("FilterRespA4", DSP_TYPE_FLOAT, 61, Sets(5, 7), 0x200, "АЧХ фильтра: амплитуда A4", "Поправка амплитуды в точке 4 коррекции АЧХ цифрового фильтра"),
    // Set 6 keeps its filter response points one address higher, behind its drive-coil switch.
    Row("FilterRespF0", DSP_TYPE_FLOAT, 53, Sets(6), 0x200, "АЧХ фильтра: частота F0, Гц", "Частота точки 0 коррекции АЧХ цифрового фильтра, Гц"),
    Row("FilterRespA0", DSP_TYPE_FLOAT, 54, Sets(6), 0x200, "АЧХ фильтра: амплитуда A0", "Поправка амплитуды в точке 0 коррекции АЧХ цифрового фильтра"),
    Row("FilterRespF1", DSP_TYPE_FLOAT, 55, Sets(6), 0x200, "АЧХ фильтра: частота F1, Гц", "Частота точки 1 коррекции АЧХ цифрового фильтра, Гц"),
    Row("FilterRespA1", DSP_TYPE_FLOAT, 56, Sets(6), 0x200, "АЧХ фильтра: амплитуда A1", "Поправка амплитуды в точке 1 коррекции АЧХ цифрового фильтра"),
    Row("FilterRespF2", DSP_TYPE_FLOAT, 57, Sets(6), 0x200, "АЧХ фильтра: частота F2, Гц", "Частота точки 2 коррекции АЧХ цифрового фильтра, Гц"),
    Row("FilterRespA2", DSP_TYPE_FLOAT, 58, Sets(6), 0x200, "АЧХ фильтра: амплитуда A2", "Поправка амплитуды в точке 2 коррекции АЧХ цифрового фильтра"),
    Row("FilterRespF3", DSP_TYPE_FLOAT, 59, Sets(6), 0x200, "АЧХ фильтра: частота F3, Гц", "Частота точки 3 коррекции АЧХ цифрового фильтра, Гц"),
    Row("FilterRespA3", DSP_TYPE_FLOAT, 60, Sets(6), 0x200, "АЧХ фильтра: амплитуда A3", "Поправка амплитуды в точке 3 коррекции АЧХ цифрового фильтра"),
    Row("FilterRespF4", DSP_TYPE_FLOAT, 61, Sets(6), 0x200, "АЧХ фильтра: частота F4, Гц", "Частота точки 4 коррекции АЧХ цифрового фильтра, Гц"),
    Row("FilterRespA4", DSP_TYPE_FLOAT, 62, Sets(6), 0x200, "АЧХ фильтра: амплитуда A4", "Поправка амплитуды в точке 4 коррекции АЧХ цифрового фильтра"),
};
// clang-format on

template <std::uint32_t Key>
constexpr tParamTableSet DspSet()
{
    // The row table is a template argument, so the table and the key are both known at compile
    // time and each key gets its own instance from the one shared table. A parameter that several
    // sets have in common is therefore edited in one place.
    return MakeParamTableSet<kDspParamRows, Key>(nullptr, 0); // no protected sections
}

// The position carries the meaning: DspParamTableSet finds key k at index k - 1, so the entries
// must stay in ascending key order without gaps. A further set needs a larger kDspSetCount, its
// entry at the end of this list and its number in the set lists of its rows, including kAll and
// kNewModule where those rows apply to it.
constexpr tParamTableSet kDspSets[kDspSetCount] = {
    DspSet<1>(), DspSet<2>(), DspSet<3>(), DspSet<4>(), DspSet<5>(), DspSet<6>(), DspSet<7>(),
};

} // namespace

// The way into these tables from other code. The result points into a constant array that lives as
// long as the program, so the caller neither frees it nor has to copy it. An unknown key gives
// null, which the caller must test before use; TDspParametersDescription::LoadDescription asserts
// on it.
const tParamTableSet* DspParamTableSet(std::uint32_t key)
{
    // Keys count from 1 and indexes from 0: key 7 gives kDspSets[6], key 8 gives null. The lower
    // bound is tested first because the key is unsigned: for key 0, key - 1 would wrap round to
    // 4294967295.
    return key >= 1 && key <= kDspSetCount ? &kDspSets[key - 1] : nullptr;
}
