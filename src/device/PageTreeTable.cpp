// The device's own texts, one row per entry, as its firmware holds them.
#include "device/PageTreeTable.h"

// Depth first: a parent precedes its children. The comment names the page.
const tNodeDescription NodeDescriptions[kNodeCount] = {
    {"Начальная страница", "Start page", 0, 3, 0}, // TabSheet1
    {"Информация о приборе", "Device information", 0, 3, 1}, // FmInfo
    {"Редакт. инф. о приборе", "Edit device info", 1, 2, 2}, // EditFmInfo
    {"Текущие данные", "Actual values", 0, 3, 3}, // LiveData
    {"Графики", "Charts", 1, 3, 4}, // PageCharts
    {"Сообщения", "Messages", 1, 3, 5}, // PageErrors
    {"Главные переменные", "Main variables", 0, 3, 6}, // PageMainVars
    {"Настройка дисплея", "Display setup", 0, 3, 7}, // PageLCD
    {"Поле 1", "Field 1", 1, 3, 8}, // PageField1
    {"Поле 2", "Field 2", 1, 3, 9}, // PageField2
    {"Сумматоры", "Totalizers", 0, 3, 10}, // PageTotals
    {"Сумматор 1", "Totalizer 1", 1, 3, 11}, // PageTotal1
    {"Сумматор 2", "Totalizer 2", 1, 3, 12}, // PageTotal2
    {"Сумматор 3", "Totalizer 3", 1, 3, 13}, // PageTotal3
    {"Сумматор 4", "Totalizer 4", 1, 3, 14}, // PageTotal4
    {"Сигнальные выходы", "Signal outputs", 0, 3, 15}, // PageOutputs
    {"Имп/част/статусный 1 ", "Pulse/freq./status 1", 1, 3, 16}, // PageOut1
    {"Конфигурация", "Configuration", 2, 3, 17}, // PagePulse1
    {"Част/статусный 2 ", "Frequency/status 2", 1, 3, 20}, // PageOut2
    {"Конфигурация", "Configuration", 2, 3, 21}, // PageFreq2
    {"Статусный 3", "Status 3", 1, 3, 23}, // PageOut3
    {"Конфигурация", "Configuration", 2, 3, 24}, // PageStat3
    {"Токовый", "Current", 1, 3, 25}, // PageCurOut
    {"Калибровка", "Calibration", 2, 1, 26}, // PageCurCal
    {"Входы", "Inputs", 0, 3, 27}, // PageInputs
    {"Дискретный вход 1", "Discrete input 1", 1, 3, 28}, // PageInput1
    {"Дискретный вход 2", "Discrete input 2", 1, 3, 29}, // PageInput2
    {"Базовые функции", "Basic functions", 0, 3, 30}, // PageBasic
    {"Отсечка расхода/плотн", "Flow/density cutoff", 1, 3, 31}, // PageCutOff
    {"Приведенная плотн.", "Reference density", 1, 3, 32}, // PageRefDensity
    {"Настройка нуля", "Zero setup", 1, 3, 33}, // PageSetup0
    {"Системные параметры", "System configuration", 1, 3, 34}, // PageSystem
    {"Линейная коррекция", "Linear correction", 1, 3, 35}, // PageLinCorr
    {"Кусочно-линейная кор.", "Piecewise linear cor.", 1, 2, 36}, // PagePwlCorr
    {"Протокол связи", "Communication Protocol", 1, 3, 37}, // PageRS485
    {"Компенс. по давлению", "Pressure compensation", 1, 3, 38}, // PagePressCompens
    {"Детектор разрыва", "Slug Flow Detector", 1, 3, 39}, // PageSlugFlowDetect
    {"Концентрация", "Concentration", 0, 3, 40}, // PageConcentration
    {"Целевая среда", "Target Fluid", 1, 3, 41}, // PageTargetFluid
    {"Среда-носитель", "Carrier Fluid", 1, 3, 42}, // PageCarrierFluid
    {"Конфигурация ГЖС", "GFM configuration", 0, 1, 56}, // PageGfm
    {"Служебные параметры", "Service configuration", 0, 2, 43}, // PageService
    {"Параметры сенсора", "Sensor", 0, 2, 44}, // PageSensor
    {"DSP", "DSP", 0, 2, 45}, // PageDSP
    {"Коды АЦП", "ADC codes", 1, 1, 46}, // PageADC
    {"Вилки", "Boundaries", 2, 1, 47}, // PageLimits
    {"Исходные сигналы", "Input signals", 1, 2, 48}, // PageSignals
    {"Фильтр. сигналы", "Filtered signals", 1, 2, 49}, // PageFiltered
    {"Параметры возбуждения", "Drive configuration", 1, 2, 50}, // PageDspDriveConfig
    {"Параметры фильтра", "Filter configuration", 1, 2, 51}, // PageDspFilter
    {"Отдельные параметры", "Separate parameters", 1, 2, 52}, // PageDspParam
    {"Опрос параметров", "Registers polling", 0, 3, 53}, // PageParVals
    {"Отдельные параметры", "Separate parameters", 0, 3, 54}, // PageCorio
};
