#pragma once
// The program as it starts: its objects and forms over a temporary program
// folder, the main window shown offscreen. Each test starts from the folder
// it prepared (settings file, language module) and Russian texts.
#include <QApplication>
#include <QDeadlineTimer>
#include <filesystem>
#include <memory>

#include "app/MainForm.h"
#include "window/MainState.h"
#include "app/ProgramForms.h"
#include "comm/ProgramObjects.h"
#include "gui/GuiTestApp.h"
#include "platform/DialogService.h"
#include "platform/ProgramDir.h"
#include "platform/StringTable.h"
#include "platform/TempFolder.h"

class MainWindowTest : public GuiTest {
protected:
    MainWindowTest()
    {
        SetProgramFolder(folder.Path());
        SelectResourceModule(Language::Russian, {});
        static_cast<ScriptedDialogService&>(Dialogs()).Reset();
    }
    ~MainWindowTest() override
    {
        Stop();
        SelectResourceModule(Language::Russian, {});
    }

    void WriteSettings(const std::string& text) { WriteFile(folder / "Kantrelo.ini", text); }
    static void WriteFile(const std::filesystem::path& file, const std::string& text)
    {
        std::ofstream(file, std::ios::binary) << text;
    }
    void CopyLanguageModule()
    {
        std::filesystem::copy_file(std::filesystem::path(KANTRELO_SOURCE_DIR) / "src/resources/beside/Kantrelo.ENU",
                                   folder / "Kantrelo.ENU");
    }

    // The program's start: objects, forms in their order, the main window shown.
    void Start()
    {
        objects = std::make_unique<ProgramObjects>();
        forms = std::make_unique<ProgramForms>();
        Main().Show();
        // The offscreen screen (800 x 600) is smaller than the window's
        // natural size, so it opened maximized: the tests work at the size
        // made for a 1280 x 800 screen.
        Main().setWindowState(Qt::WindowNoState);
        Main().resize(1280, 760);
        FinishStartUp();
    }
    // The window finishes its start after its first paint, in the event loop.
    void FinishStartUp()
    {
        QApplication::processEvents();
        for (QDeadlineTimer deadline(30000); !Main().StartUpFinished() && !deadline.hasExpired();)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_TRUE(Main().StartUpFinished());
    }
    // The program's end: the main window closes, then everything goes.
    void Stop()
    {
        forms.reset();
        objects.reset();
    }
    TForm1& Main() { return forms->MainForm(); }
    std::vector<ScriptedDialogService::Shown> Shown()
    {
        return static_cast<ScriptedDialogService&>(Dialogs()).TakeShown();
    }

    TempFolder folder;
    std::unique_ptr<ProgramObjects> objects;
    std::unique_ptr<ProgramForms> forms;
};
