#include "platform/vcl/QtDialogService.h"

#include <QApplication>
#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <vector>

#include "platform/MainThreadQueue.h"
#include "platform/StringTable.h"
#include "platform/vcl/FileDialogs.h"

namespace {
struct ButtonText {
    int id;
    const char* russian;
    const char* english;
};
// Windows labels its boxes in the system's language; here the program's language does it.
constexpr ButtonText kButtonTexts[] = {
    {IDOK, "ОК", "OK"},           {IDCANCEL, "Отмена", "Cancel"}, {IDABORT, "Прервать", "Abort"},
    {IDRETRY, "Повтор", "Retry"}, {IDIGNORE, "Пропустить", "Ignore"}, {IDYES, "Да", "Yes"},
    {IDNO, "Нет", "No"},
};

std::vector<int> ButtonsOf(unsigned flags)
{
    switch (flags & 0xF) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

QMessageBox::Icon IconOf(unsigned flags)
{
    switch (flags & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QMessageBox::ButtonRole RoleOf(int id)
{
    switch (id) {
    case IDOK:
    case IDYES:
    case IDRETRY: return QMessageBox::AcceptRole;
    case IDNO: return QMessageBox::NoRole;
    case IDCANCEL:
    case IDABORT: return QMessageBox::RejectRole;
    default: return QMessageBox::ActionRole;
    }
}

QString Text(const std::string& text) { return QString::fromStdString(text); }

// A small dialog under a long title (the program's name) would have the
// window manager cut the title short. Wide enough for it and the frame's
// buttons, but never wider than the screen. The window manager draws the
// title in a font of its own, which the program cannot ask for: common ones
// draw it bold and up to a quarter larger than the program's text, beside an
// icon and up to four buttons. The dialog's layout sets its size from its
// contents, so the widest of them, `content`, is made that wide.
void KeepTitleWhole(QDialog& dialog, QWidget* content)
{
    if (!content)
        return;
    constexpr int kFrameButtons = 5 * 32;
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    if (titleFont.pointSizeF() > 0)
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    else
        titleFont.setPixelSize(titleFont.pixelSize() * 5 / 4);
    int width = QFontMetrics(titleFont).horizontalAdvance(dialog.windowTitle()) + kFrameButtons;
    if (const QScreen* screen = dialog.screen())
        width = std::min(width, screen->availableGeometry().width() * 9 / 10);
    const QStyle* style = dialog.style();
    width -= style->pixelMetric(QStyle::PM_LayoutLeftMargin) + style->pixelMetric(QStyle::PM_LayoutRightMargin);
    content->setMinimumWidth(std::max(width, content->minimumSizeHint().width()));
}

// Runs `call` on the main thread, from whichever thread asks.
template <typename Result, typename Call>
Result OnMainThread(Call call)
{
    if (IsMainThread())
        return call();
    Result result{};
    SynchronizeCall([&] { result = call(); });
    return result;
}
} // namespace

std::string DialogButtonText(int id)
{
    for (const ButtonText& b : kButtonTexts)
        if (b.id == id)
            return ActiveLanguage() == Language::English ? b.english : b.russian;
    return {};
}

int QtDialogService::MessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    return OnMainThread<int>([&] {
        QMessageBox box(IconOf(flags), Text(caption), Text(text), QMessageBox::NoButton,
                        QApplication::activeWindow());
        const std::vector<int> ids = ButtonsOf(flags);
        std::vector<QPushButton*> buttons;
        for (int id : ids)
            buttons.push_back(box.addButton(Text(DialogButtonText(id)), RoleOf(id)));
        box.setDefaultButton((flags & MB_DEFBUTTON2) != 0 && buttons.size() > 1 ? buttons[1] : buttons.front());
        // Escape answers as Windows does: Cancel when the set has it, OK alone otherwise.
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == IDCANCEL || ids.size() == 1)
                box.setEscapeButton(buttons[i]);
        box.exec();
        for (size_t i = 0; i < ids.size(); ++i)
            if (box.clickedButton() == buttons[i])
                return ids[i];
        // Closed without a button (only possible where Escape has one).
        return ids.size() == 1 ? ids.front() : IDCANCEL;
    });
}

std::optional<std::string> QtDialogService::InputQuery(const std::string& caption, const std::string& prompt,
                                                       const std::string& initial)
{
    return OnMainThread<std::optional<std::string>>([&]() -> std::optional<std::string> {
        QInputDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(Text(caption));
        dialog.setLabelText(Text(prompt));
        dialog.setTextValue(Text(initial));
        dialog.setOkButtonText(Text(DialogButtonText(IDOK)));
        dialog.setCancelButtonText(Text(DialogButtonText(IDCANCEL)));
        KeepTitleWhole(dialog, dialog.findChild<QLabel*>());
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue().toStdString();
    });
}

std::optional<std::string> QtDialogService::SelectDirectory(const std::string& caption, const std::string& initial)
{
    return OnMainThread<std::optional<std::string>>([&]() -> std::optional<std::string> {
        QFileDialog dialog(QApplication::activeWindow(), Text(caption), Text(initial));
        PrepareFileDialog(dialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst().toStdString();
    });
}

void InstallQtDialogService()
{
    static QtDialogService service;
    SetDialogService(&service);
}
