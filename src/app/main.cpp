// Program entry: the application, the program's objects, the forms in their
// order, and the message loop. The program starts off line.
#include "app/MainForm.h"
#include "app/ProgramForms.h"
#include "comm/ProgramObjects.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExceptionDialog.h"
#include "platform/vcl/QtDialogService.h"

int main(int argc, char** argv)
{
    // Several copies may run at once (a second flowmeter on another port):
    // nothing here keeps a second copy out, and the settings file is shared
    // safely through the INI class.
    TApplication app(argc, argv);
    InstallQtDialogService();
    RunGuarded([] {
        ProgramObjects objects;
        ProgramForms forms;
        forms.MainForm().Show();
        QApplication::exec();
    });
    return 0;
}
