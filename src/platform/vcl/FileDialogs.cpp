/*
 * Turns a dialog's properties into one chosen file name. Execute packs them into a
 * FileDialogRequest, the filter rewritten by VclFilterToQt, and hands it to the single runner
 * shared by the whole program, which SetFileDialogRunner replaces. The default runner shows a
 * QFileDialog set up by PrepareFileDialog. An empty optional stands for a cancelled dialog, and
 * Execute then leaves FileName as it was.
 */
#include "platform/vcl/FileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QStandardPaths>
#include <QUrl>
#include <filesystem>

namespace {
std::optional<std::string> RunQtFileDialog(const FileDialogRequest& request)
{
    QWidget* owner = QApplication::activeWindow();
    const QString title = QString::fromStdString(request.title);
    const QString filter = QString::fromStdString(request.filter);
    QString start = QString::fromStdString(request.initialDir);
    if (!request.fileName.empty())
        start = start.isEmpty() ? QString::fromStdString(request.fileName)
                                : start + u'/' + QString::fromStdString(request.fileName);
    QFileDialog dialog(owner, title, start, filter);
    PrepareFileDialog(dialog);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst().toStdString();
}

FileDialogRunner& Runner()
{
    // Built at the first call, so a runner can be set even while other static objects are still
    // being initialised.
    static FileDialogRunner runner = RunQtFileDialog;
    return runner;
}
} // namespace

void PrepareFileDialog(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QList<QUrl> places = dialog.sidebarUrls();
    for (QStandardPaths::StandardLocation location : {QStandardPaths::HomeLocation, QStandardPaths::DesktopLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        const QUrl place = QUrl::fromLocalFile(folder);
        if (!folder.isEmpty() && !places.contains(place))
            places.append(place);
    }
    dialog.setSidebarUrls(places);
}

void SetFileDialogRunner(FileDialogRunner runner) { Runner() = runner ? std::move(runner) : RunQtFileDialog; }

std::string VclFilterToQt(const std::string& filter)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t bar = filter.find('|', start);
        // After the last bar, `bar` is npos and the count is huge; substr cuts it at the end of
        // the string.
        parts.push_back(filter.substr(start, bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    std::string out;
    // Parts are taken in pairs, description then patterns, and a trailing description without
    // patterns is dropped. "Text (*.csv)|*.csv|All|*.*" comes out as "Text (*.csv);;All (*.*)".
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string patterns = parts[i + 1];
        for (char& c : patterns)
            if (c == ';')
                c = ' ';
        std::string entry = parts[i];
        if (entry.find('(') == std::string::npos || entry.find(patterns) == std::string::npos)
            entry += " (" + patterns + ")";
        if (!out.empty())
            out += ";;";
        out += entry;
    }
    return out;
}

TFileDialog::TFileDialog(QObject* owner, const std::string& name, bool save) : QObject(owner), save_(save)
{
    SetName(name);
}

bool TFileDialog::Execute()
{
    FileDialogRequest request{save_, Title, VclFilterToQt(Filter), InitialDir, FileName, DefaultExt};
    std::optional<std::string> chosen = Runner()(request);
    if (!chosen)
        return false;
    std::filesystem::path path(*chosen);
    // Saving "report" with DefaultExt "csv" gives "report.csv", while "report.v2" already counts
    // as having an extension and stays.
    if (save_ && !DefaultExt.empty() && !path.has_extension())
        path += "." + DefaultExt;
    FileName = path.string();
    return true;
}
