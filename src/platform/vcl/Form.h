#pragma once
// A top-level form. Its controls are named as in the form's design, and its
// captions come from the active language: ApplyCaptions() looks each named
// component up in the caption table under the form's Name (the compiled-in
// Russian table, or the section [FormName] of "Kantrelo.ENU") and re-applies
// what it finds; the form's own caption is the entry named like the form.
// List controls take their items from the entry "ControlName.Items", one item
// a line. The language switch calls ApplyCaptionsToAllForms().
#include <QDialog>
#include <vector>

#include "platform/vcl/Control.h"

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;

constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
              mrNo = 7;

class TMainMenu;

class TForm : public TControlOf<QDialog> {
public:
    // A form without an owner window is a main window; with one, a dialog of it.
    explicit TForm(const std::string& name, QWidget* owner = nullptr);
    ~TForm() override;

    std::string Caption() const { return windowTitle().toStdString(); }
    void SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }
    void ApplyCaption(const std::string& text) override { SetCaption(text); }

    void SetMenu(TMainMenu* menu);

    void Show();
    void Hide() { hide(); }
    // Runs the form modally and gives the modal result: that of the button
    // that closed it, or mrCancel when it was closed otherwise.
    int ShowModal();
    void Close() { close(); }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result);

    void ApplyCaptions();

    // Builds the form's contents with `build` at its first show, or at the
    // first EnsureBuilt, rather than with the form: the start-up makes every
    // dialog, and a run opens few of them. The controls are null until then.
    void BuildContentsWhenNeeded(std::function<void()> build);
    // Builds the contents now if they still wait. Code that reaches the
    // controls of a form that may not have been shown yet calls it first.
    void EnsureBuilt();
    bool ContentsBuilt() const { return !buildContents_; }

    // Runs `work` once the form is on screen with its first picture: right
    // after the first paint of a shown form (or at once, queued, when it has
    // one already). Work that nothing on that picture needs waits there, so
    // the window appears without waiting for it.
    void AfterFirstPaint(std::function<void()> work);

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TCloseEvent OnClose;
    TNotifyEvent OnDeactivate;

    // The form that holds `control`, or null.
    static TForm* FormOf(QWidget* control);

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    int modalResult_ = mrNone;
    bool modal_ = false;
    std::function<void()> buildContents_;
};

// Tests run modal forms without a modal loop: with a runner set, ShowModal
// shows the form, hands it to the runner, hides it and gives the runner's
// result. Null restores the modal loop.
using ModalRunner = std::function<int(TForm& form)>;
void SetModalRunner(ModalRunner runner);

// Every form alive, in the order of creation.
const std::vector<TForm*>& AllForms();
void ApplyCaptionsToAllForms();
