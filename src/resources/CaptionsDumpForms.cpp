/*
 * Provides the Russian texts of both dump forms as one table; the entries the forms have in common
 * are written once, in a macro taking the form's name.
 */
#include "resources/Strings.h"

// Captions of the register dump form and the DSP EEPROM dump form. The
// "Text..." entries are no controls: they are the forms' own messages.
namespace {
// Expands to seven entries without a final comma, so each use in the table supplies its own.
#define DUMP_FORM_CAPTIONS(form)                                                                                    \
    {form, "ButtonFmToFile", "Из расходомера в файл"}, {form, "ButtonFileToFm", "Из файла в расходомер"},          \
        {form, "ButtonCancel", "Закрыть"}, {form, "Label1", "Текущий регистр:"}, {form, "Label4", "-"},            \
        {form, "Label2", "Статус:"}, {form, "GroupBox1", "Файл"}

// TextWriteStoppedAfter ends in a space, leaving room for text put after it;
// TextWriteStoppedBefore is complete as it stands.
const CaptionEntry kCaptions[] = {
    {"FormRegDump", "FormRegDump", "Дамп регистров"},
    DUMP_FORM_CAPTIONS("FormRegDump"),
    {"FormRegDump", "TextFramJumper", "Проверьте наличие перемычки для записи во FRAM"},
    {"FormRegDump", "TextAccessNotClosed", "Доступ к защищенным параметрам не закрыт: расходомер не ответил."},
    {"FormRegDump", "TextWriteStoppedAfter", "Запись образа в расходомер остановлена после регистра "},
    {"FormRegDump", "TextWriteStoppedBefore", "Запись образа в расходомер остановлена до первого регистра"},
    {"FormDspRegDump", "FormDspRegDump", "Дамп параметров DSP"},
    DUMP_FORM_CAPTIONS("FormDspRegDump"),
    {"FormDspRegDump", "Label5", "Счетчик попыток:"},
};
#undef DUMP_FORM_CAPTIONS
} // namespace

// A view of the static table, valid for the whole run.
std::span<const CaptionEntry> CaptionsDumpForms() { return kCaptions; }
