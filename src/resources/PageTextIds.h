#pragma once
// String-table ids of the feature pages that code names rather than numbers.
enum : int {
    kTextReady = 24,              // "Готово"
    kTextReadOnly = 29,           // "Только чтение"
    kTextReadWrite = 30,          // "Чтение и запись"
    kTextFileOpenError = 40,      // "Произошла ошибка при открытии файла"
    kTextFileException = 41,      // "Произошло исключение при работе с файлом"
    kTextParamReadOnly = 146,     // "Данный параметр предназначен только для чтения"
    kTextValuesFileFailed = 147,  // values file write failed, saving stopped
    kTextHertz = 200,             // "Гц"
    kTextTime = 343,              // "Время", first title of the indicator log and the poll grid
    // Our own texts beyond the table the program had.
    kTextUnknownNoticeKind = 1080, // journal: a notice word of no known kind
    kTextNoticeBeyondList = 1081,  // journal: a notice past its kind's list
    kTextNoNoticeParams = 1082,    // journal: the map lacks the notice registers
    kTextProfileNameReserved = 1083,
    kTextProfileNameCharacters = 1084,
    kTextProfileWriteFailed = 1085,
    kTextIndicatorLogStopped = 1086,
    kTextValuesFileReason = 1087,
    kTextParameters = 1089,        // "Параметры", title of the list of unavailable poll parameters
    kTextPollTitleRepeated = 1090, // journal: a values file's header names a parameter twice
};
