#pragma once
// The dialog service of the running program: Qt message boxes with the
// button set and icon of the Windows flags and button texts in the active
// language, Qt's input box and folder chooser. A call from another thread is
// carried to the main thread and waits there, so the worker never touches a
// widget.
#include "platform/DialogService.h"

class QtDialogService : public IDialogService {
public:
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
    std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt,
                                          const std::string& initial) override;
    std::optional<std::string> SelectDirectory(const std::string& caption, const std::string& initial) override;
};

// Installs one QtDialogService for the whole run.
void InstallQtDialogService();

// The button of a message box answer: its text in the active language.
std::string DialogButtonText(int id);
