/*
 * Holds the Russian texts of the main window and the small forms as one constant table and hands
 * it out as a view. An entry names a form, then a control on it, then the text; where form and
 * control are the same name, the text is the form's own title. Control names such as Label1,
 * Button1 and ButtonSave recur on different forms with different texts, so an entry is identified
 * by form and control together.
 */
#include "resources/Strings.h"

// Captions of the main window, its small forms and the link setup form.
namespace {
// The quantities of the four indicator fields, by item index.
const char* const kIndicatorItems = "Массовый расход\nОбъемный расход\nПлотность\nТемпература\n"
                                    "Прив. об. расход\nПрив. плотность\nСумматор 1\nСумматор 2\n"
                                    "Сумматор 3\nСумматор 4\nЧастота датчика\nРазность фаз";

// A name ending in ".Items" holds a whole list in one string, one item per line, and the order
// gives the item index: for RadioGroupParity, "Нет" is 0, "Нечет" 1 and "Чёт" 2. Reordering the
// lines therefore changes which text stands at an index. The four ComboField lists share
// kIndicatorItems, so an edit there reaches all four; it has twelve items, 0 to 11, with "Сумматор
// 1" at 6, and no line break after the last. In LabelBlank the line break only divides the text of
// a label.
const CaptionEntry kCaptions[] = {
    // The main window.
    {"Form1", "Form1", "Сервисная программа ВАРДЕКС-Таврин"},
    {"Form1", "N1", "Файл"},
    {"Form1", "MenuRegDump", "Дамп регистров..."},
    {"Form1", "MenuDspEeprom", "Дамп DspEeprom..."},
    {"Form1", "MenuFormat", "Формат значений..."},
    {"Form1", "MenuShadowLabels", "Исходные значения"},
    {"Form1", "N19", "Выход"},
    {"Form1", "N2", "Режим"},
    {"Form1", "MenuOnline", "Онлайн"},
    {"Form1", "MenuOffline", "Оффлайн"},
    {"Form1", "MenuFile", "Файл"},
    {"Form1", "MenuChooseFile", "Выбрать файл..."},
    {"Form1", "MenuInd", "Обновлять индикатор"},
    {"Form1", "MenuLogInd", "Записывать индикатор"},
    {"Form1", "N3", "Связь"},
    {"Form1", "N15", "Настройки связи..."},
    {"Form1", "MenuPollInterval", "Интервал опроса..."},
    {"Form1", "MenuSwitchOfflineWhenNoAnswer", "Отключать если нет ответа"},
    {"Form1", "N4", "Журнал"},
    {"Form1", "N14", "Очистить"},
    {"Form1", "MenuAll", "Всё"},
    {"Form1", "MenuErrors", "Ошибки"},
    {"Form1", "MenuNone", "Ничего"},
    {"Form1", "N21", "Просмотр..."},
    {"Form1", "N6", "Конфигурация"},
    {"Form1", "N7", "Окна"},
    {"Form1", "MenuLanguage", "Language"},
    {"Form1", "MenuRussian", "Русский"},
    {"Form1", "MenuEnglish", "English"},
    {"Form1", "N5", "?"},
    {"Form1", "MenuAbout", "О программе..."},
    {"Form1", "N25", "Совместимость..."},
    {"Form1", "LabelBlank", "Подключите расходомер (меню \"Режим\" - \"Онлайн\")\nи выберите страницу в дереве слева."},
    {"Form1", "LabelDspFile1", "Данная страница недоступна"},
    {"Form1", "LabelDspFile2", "в режиме \"Файл\""},
    {"Form1", "Label128", "Записать изменения?"},
    {"Form1", "ButtonSave", "Да"},
    {"Form1", "ButtonCancel", "Нет"},
    {"Form1", "GroupBox6", "Статус"},
    {"Form1", "Label294", "кол.сбщ.:"},
    {"Form1", "GroupBoxExchange", "Обмен"},
    {"Form1", "LabelGotLost", "Получено / потеряно"},
    {"Form1", "ComboField1.Items", kIndicatorItems},
    {"Form1", "ComboField1Mix.Items", kIndicatorItems},
    {"Form1", "ComboField2.Items", kIndicatorItems},
    {"Form1", "ComboField2Mix.Items", kIndicatorItems},
    // The link setup form.
    {"FormSetupCom", "FormSetupCom", "Настройка связи с прибором"},
    {"FormSetupCom", "LabelFind", "Адрес расходомера"},
    {"FormSetupCom", "LabelManual", "Номер порта"},
    {"FormSetupCom", "IsMMChk", "MM"},
    {"FormSetupCom", "Label2", "Таймаут ответа"},
    {"FormSetupCom", "Label3", "мс"},
    {"FormSetupCom", "Label1", "Скорость"},
    {"FormSetupCom", "RadioGroupParity", "Контроль четности"},
    {"FormSetupCom", "RadioGroupParity.Items", "Нет\nНечет\nЧёт"},
    {"FormSetupCom", "GroupBox3", "Стоп-биты"},
    {"FormSetupCom", "RadioButton1StopBit", "1 бит"},
    {"FormSetupCom", "RadioButton2StopBits", "2 бита"},
    {"FormSetupCom", "ButtonInit", "Проверить связь"},
    {"FormSetupCom", "ButtonSave", "Сохранить"},
    {"FormSetupCom", "Button3", "ОК"},
    // The journal files viewer.
    {"FormLogFiles", "FormLogFiles", "Файлы журнала"},
    // The about box.
    {"FormAbout", "FormAbout", "О программе"},
    {"FormAbout", "Label2", "Счетчик-расходомер массовый"},
    {"FormAbout", "lblProductName", "Сервисная программа \"Kantrelo\""},
    {"FormAbout", "Label1", "Версия"},
    {"FormAbout", "Label6", "Дата сборки"},
    {"FormAbout", "Label8", "Уровень доступа"},
    {"FormAbout", "Button1", "ОК"},
    // The connecting window.
    {"FormConnecting", "FormConnecting", "Подключение"},
    {"FormConnecting", "Label1", "Подключение"},
    {"FormConnecting", "Label3", "Дополнительные сведения ищите в записях журнала"},
    {"FormConnecting", "Button1", "Отмена"},
    // The supported versions list.
    {"Form_SupportedVersions", "Form_SupportedVersions", "Совместимость"},
    {"Form_SupportedVersions", "Label1", "Поддерживаемое аппаратное и программное обеспечение:"},
    {"Form_SupportedVersions", "Button1", "ОК"},
};
} // namespace

// The view points into the static table, so it stays valid for the whole run and nothing is
// copied. Its length comes from the array, so a new entry needs no count to be updated. The
// table's name is local to this source, which lets the other caption sources use the same name for
// theirs.
std::span<const CaptionEntry> CaptionsApp() { return kCaptions; }
