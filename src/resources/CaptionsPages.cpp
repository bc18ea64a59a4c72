/*
 * Provides further Russian texts for controls of Form1, grouped by page: errors, live data,
 * charts, ADC codes and signals. The table begins with a blank entry that the accessor leaves out,
 * so callers see only real captions.
 */
#include "resources/Strings.h"

// Captions of the feature pages' own controls, built by the pages rather than
// by the sheet tables.
namespace {
// C++ allows no array of zero length, hence the blank entry. It must stay first: a caption placed
// before it would be dropped in its stead, and the blank one would be handed out.
const CaptionEntry kCaptions[] = {
    {"", "", ""}, // keeps the table non-empty whatever the pages add
    // Errors page, live data, charts, ADC codes, signals
    {"Form1", "LabelErrColour", "Цвет индикатора"},
    {"Form1", "LabelErrCount", "Количество сообщений:"},
    {"Form1", "LabelErrList", "Список сообщений"},
    {"Form1", "CheckBoxPollLive", "Опрос"},
    {"Form1", "LabelWaitForLive", "получение данных..."},
    {"Form1", "ButtonLiveClear", "Очистить"},
    {"Form1", "Button4", "Сохранить в файл..."},
    {"Form1", "LabelLiveColumn0", "Время"},
    {"Form1", "LabelLiveColumn1", "Мас. расход"},
    {"Form1", "LabelLiveColumn2", "Объем.р."},
    {"Form1", "LabelLiveColumn3", "Плотность"},
    {"Form1", "LabelLiveColumn4", "Темп."},
    {"Form1", "LabelLiveColumn5", "Прив.об.р."},
    {"Form1", "LabelLiveColumn6", "Прив.пл."},
    {"Form1", "N22", "Копировать в буфер"},
    {"Form1", "N24", "Очистить"},
    {"Form1", "CheckBoxPollCharts", "Обновлять"},
    {"Form1", "LabelWaitForCharts", "получение данных..."},
    {"Form1", "CheckBoxPollADC", "Опрос"},
    {"Form1", "ButtonSaveAdc", "Сохранить в файл..."},
    {"Form1", "Button5", "Очистить"},
    {"Form1", "ChartSignals", "Исходные сигналы"},
    {"Form1", "ChartFiltered", "Сигналы на выходе цифрового фильтра"},
    {"Form1", "ButtonCapture", "Записать"},
    {"Form1", "Button2", "Записать"},
    {"Form1", "ButtonTransferSignals", "Получить"},
    {"Form1", "ButtonTransferFiltered", "Получить"},
    {"Form1", "ButtonSignalsSave", "Сохранить..."},
    {"Form1", "ButtonFilteredSave", "Сохранить..."},
    {"Form1", "ButtonSignalsLoad", "Загрузить..."},
    {"Form1", "ButtonFilteredLoad", "Загрузить..."},
};
} // namespace

// Skips the blank entry at index 0; with no other entries the result would be an empty span.
std::span<const CaptionEntry> CaptionsPages() { return std::span(kCaptions).subspan(1); }
