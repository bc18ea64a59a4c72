#pragma once
// Open and save dialogs with the VCL's properties. Execute goes through a
// replaceable runner: the program shows Qt's file dialog, tests answer
// without a window.
#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "platform/vcl/Component.h"

struct FileDialogRequest {
    bool save = false;
    std::string title;
    std::string filter; // Qt form: "CSV (*.csv);;All (*.*)"
    std::string initialDir;
    std::string fileName;
    std::string defaultExt; // without the dot
};
using FileDialogRunner = std::function<std::optional<std::string>(const FileDialogRequest&)>;

// Null restores the Qt dialogs.
void SetFileDialogRunner(FileDialogRunner runner);

class QFileDialog;
// Every file and folder dialog of the program is Qt's own, whatever the
// desktop, and its side bar offers the user's home and desktop folders.
void PrepareFileDialog(QFileDialog& dialog);

// The VCL filter "Text (*.csv)|*.csv|All|*.*" in Qt's form. A description
// that already names its patterns keeps its text; another gets them added.
std::string VclFilterToQt(const std::string& filter);

class TFileDialog : public QObject, public TComponent {
public:
    TFileDialog(QObject* owner, const std::string& name, bool save);
    QObject* AsQObject() override { return this; }

    std::string Filter, FileName, InitialDir, DefaultExt, Title;
    // Shows the dialog; true and FileName set when the user chose a file. A
    // save name without an extension gets DefaultExt.
    bool Execute();

private:
    bool save_;
};

class TOpenDialog : public TFileDialog {
public:
    TOpenDialog(QObject* owner, const std::string& name = {}) : TFileDialog(owner, name, false) {}
};

class TSaveDialog : public TFileDialog {
public:
    TSaveDialog(QObject* owner, const std::string& name = {}) : TFileDialog(owner, name, true) {}
};
