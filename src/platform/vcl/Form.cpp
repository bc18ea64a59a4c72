#include "platform/vcl/Form.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QWindow>
#include <algorithm>

#include "platform/StringTable.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/ExceptionDialog.h"
#include "platform/vcl/Menu.h"

namespace {
std::vector<TForm*> forms;
ModalRunner modalRunner;

// Watches a form's window for its first exposure. The window paints and
// flushes while it handles that event, so work queued here runs after it.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(TForm* form, std::function<void()> work) : QObject(form), form_(form), work_(std::move(work))
    {
        form->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(form_, std::move(work_), Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    TForm* form_;
    std::function<void()> work_;
};

// Walks the components of one form; a form nested in it keeps its own texts.
void ApplyCaptionsBelow(QObject* parent, const std::string& formName)
{
    for (QObject* child : parent->children()) {
        if (dynamic_cast<TForm*>(child))
            continue;
        if (auto* component = dynamic_cast<TComponent*>(child)) {
            const std::string name = component->Name();
            if (!name.empty()) {
                if (std::string caption = LoadCaption(formName, name); !caption.empty())
                    component->ApplyCaption(caption);
                if (std::string items = LoadCaption(formName, name + ".Items"); !items.empty())
                    component->ApplyItems(items);
            }
        }
        ApplyCaptionsBelow(child, formName);
    }
}
} // namespace

TForm::TForm(const std::string& name, QWidget* owner) : TControlOf(owner, name)
{
    setWindowFlags(owner ? Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                         : Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    forms.push_back(this);
}

TForm::~TForm() { forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end()); }

void TForm::SetMenu(TMainMenu* menu)
{
    // The menu bar needs a layout to sit above the client area.
    if (!layout()) {
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
    }
    layout()->setMenuBar(menu);
}

void TForm::Show()
{
    show();
    raise();
    activateWindow();
}

int TForm::ShowModal()
{
    modalResult_ = mrNone;
    if (modalRunner) {
        show();
        ModalRunner run = modalRunner;
        int result = mrCancel;
        RunGuarded([&] { result = run(*this); });
        hide();
        modalResult_ = result;
        return result;
    }
    modal_ = true;
    exec();
    modal_ = false;
    return modalResult_ == mrNone ? mrCancel : modalResult_;
}

void TForm::SetModalResult(int result)
{
    modalResult_ = result;
    if (result != mrNone && modal_)
        QDialog::done(result);
}

void TForm::done(int result)
{
    // QDialog ends with Accepted/Rejected; a result set by a button stays.
    if (modalResult_ == mrNone)
        modalResult_ = result == QDialog::Accepted ? mrOk : mrCancel;
    QDialog::done(result);
}

void TForm::ApplyCaptions()
{
    const std::string formName = Name();
    if (std::string caption = LoadCaption(formName, formName); !caption.empty())
        SetCaption(caption);
    ApplyCaptionsBelow(this, formName);
}

void TForm::BuildContentsWhenNeeded(std::function<void()> build) { buildContents_ = std::move(build); }

void TForm::EnsureBuilt()
{
    if (!buildContents_)
        return;
    // Taken out first: a build that throws is not run a second time over
    // what it left.
    const std::function<void()> build = std::move(buildContents_);
    buildContents_ = nullptr;
    build();
}

void TForm::setVisible(bool visible)
{
    // Every way of showing a form passes here (show, exec, ShowModal).
    if (visible)
        EnsureBuilt();
    TControlOf<QDialog>::setVisible(visible);
}

void TForm::AfterFirstPaint(std::function<void()> work)
{
    const QWindow* window = windowHandle();
    if (window == nullptr || window->isExposed())
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
    else
        new FirstPaintWatch(this, std::move(work));
}

TForm* TForm::FormOf(QWidget* control)
{
    for (QWidget* w = control; w; w = w->parentWidget())
        if (auto* form = dynamic_cast<TForm*>(w))
            return form;
    return nullptr;
}

void TForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Fire(OnShow, this);
}

void TForm::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        Fire(OnHide, this);
}

void TForm::closeEvent(QCloseEvent* event)
{
    TCloseAction action = TCloseAction::caHide;
    if (OnClose) {
        TCloseEvent call = OnClose;
        RunGuarded([&] { call(this, action); });
    }
    if (action == TCloseAction::caNone) {
        event->ignore();
        return;
    }
    if (modal_ && modalResult_ == mrNone)
        modalResult_ = mrCancel;
    QDialog::closeEvent(event);
}

void TForm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        Fire(OnDeactivate, this);
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    // Escape is a dialog's way out: it presses the form's Cancel button, and a
    // dialog without one closes as its title bar's close button closes it
    // (OnClose may still keep it open). A Cancel button that is hidden or
    // disabled means "not now"; the main window never closes on Escape.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        bool hasCancel = false;
        for (TButton* button : findChildren<TButton*>()) {
            if (!button->Cancel || FormOf(button) != this)
                continue;
            hasCancel = true;
            if (button->isVisible() && button->isEnabled()) {
                button->Click();
                return;
            }
        }
        const bool dialog = parentWidget() != nullptr && windowFlags().testFlag(Qt::WindowCloseButtonHint);
        if (!hasCancel && dialog)
            close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SetModalRunner(ModalRunner runner) { modalRunner = std::move(runner); }

const std::vector<TForm*>& AllForms() { return forms; }

void ApplyCaptionsToAllForms()
{
    for (TForm* form : std::vector<TForm*>(forms))
        form->ApplyCaptions();
}
