#include "resources/Strings.h"

namespace {
const CaptionEntry kCaptions[] = {
    {"", "", ""}, // placeholder until the subsystem's forms are added
    // Single-register pages
    {"Form1", "GroupBoxCorio", "Отдельные параметры"},
    {"Form1", "LabelTreeCorio", "Доступные параметры"},
    {"Form1", "LabelValueCorio", "Текущее значение"},
    {"Form1", "LabelDecodedCorio", "Расшифровка / исходное"},
    {"Form1", "LabelAccessCorio", "Доступ:"},
    {"Form1", "LabelAddressCorio", "Адрес:"},
    {"Form1", "GroupBoxFullNameCorio", "Полное наименование"},
    {"Form1", "GroupBoxContextCorio", "Описание"},
    {"Form1", "ButtonReadCorio", "Прочитать"},
    {"Form1", "ButtonWriteCorio", "Записать"},
    {"Form1", "CheckBoxPollCorio", "авто-обновление"},
    {"Form1", "GroupBoxDspParam", "Отдельные параметры"},
    {"Form1", "LabelTreeDspParam", "Доступные параметры"},
    {"Form1", "LabelValueDspParam", "Текущее значение"},
    {"Form1", "LabelDecodedDspParam", "Расшифровка / исходное"},
    {"Form1", "LabelAccessDspParam", "Доступ:"},
    {"Form1", "LabelAddressDspParam", "Адрес:"},
    {"Form1", "GroupBoxFullNameDspParam", "Полное наименование"},
    {"Form1", "GroupBoxDescriptionDspParam", "Описание"},
    {"Form1", "ButtonReadDspParam", "Прочитать"},
    {"Form1", "ButtonWriteDspParam", "Записать"},
    {"Form1", "CheckBoxPollDspParam", "авто-обновление"},
    // Poll list and profiles
    {"Form1", "LabelAllRegs", "Полный набор"},
    {"Form1", "ButtonAdd", "--->"},
    {"Form1", "ButtonRemove", "<---"},
    {"Form1", "LabelSelected", "Выбраны для опроса"},
    {"Form1", "ButtonUpdateMemoMb", "Применить изменения"},
    {"Form1", "CheckBoxPoll", "Опрос"},
    {"Form1", "CheckBoxSaveParVals", "Сохранять в файл:"},
    {"Form1", "ButtonParValsSave", "Сохранить..."},
    {"Form1", "ButtonParValsLoad", "Загрузить..."},
    {"Form1", "ButtonParValsClear", "Очистить"},
    {"Form1", "RadioGroupParValsPresent", "Представление"},
    {"Form1", "RadioGroupParValsPresent.Items", "Таблица\nГрафики"},
    {"Form1", "LabelParValRed", "Красный (левая ось):"},
    {"Form1", "LabelParValBlue", "Синий (правая ось):"},
    {"Form1", "ComboBoxParValRed.Items", "Нет параметра"},
    {"Form1", "ComboBoxParValBlue.Items", "Нет параметра"},
    {"Form1", "LabelProfiles", "Профили"},
    {"Form1", "ButtonToProfile", "--->"},
    {"Form1", "ButtonFromProfile", "<---"},
    {"Form1", "ButtonDelProfile", "X"},
};
} // namespace

std::span<const CaptionEntry> CaptionsPages() { return std::span(kCaptions).subspan(1); }
