#pragma once
// The program's forms, created at start-up in a fixed order (the main window
// first, then each dialog, hidden until used) and destroyed in reverse order.
// The program's objects (ProgramObjects) must exist before and after them.
#include <memory>
#include <vector>

class IMainWindowLink;
class TForm;
class TForm1;

class ProgramForms {
public:
    ProgramForms();
    ~ProgramForms();
    ProgramForms(const ProgramForms&) = delete;
    ProgramForms& operator=(const ProgramForms&) = delete;

    TForm1& MainForm() const { return *main_; }

private:
    std::unique_ptr<TForm1> main_;
    std::unique_ptr<IMainWindowLink> mainLink_; // what the dialogs use of main_
    std::vector<std::unique_ptr<TForm>> dialogs_;
};
