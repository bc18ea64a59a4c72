/*
 * Runs a small fixed-size dialog that shows progress while a connection is being made. The
 * constructor builds the controls and connects their handlers; showing the window resets it and
 * starts the timer, and hiding it stops the timer. Each tick advances the dots from the caption
 * they already have. The failure state reuses the same controls, and the next show undoes it.
 */
#include "app/ConnectingForm.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/StringTable.h"
#include "platform/vcl/PaintingWaitClock.h"

TFormConnecting* FormConnecting = nullptr;

TFormConnecting::TFormConnecting(QWidget* owner) : TForm("FormConnecting", owner)
{
    FormConnecting = this;
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* box = new QVBoxLayout(this);
    box->setSizeConstraint(QLayout::SetFixedSize);
    box->setContentsMargins(24, 16, 24, 16);
    box->setSpacing(12);
    box->addStrut(300); // room for the error hint without the window changing width
    auto* title = new QHBoxLayout;
    Label1 = new TLabel(this, "Label1");
    Label1->SetFontBold(true);
    Label2 = new TLabel(this, "Label2");
    // The minimum width holds the centred title steadier as the dots come and go.
    Label2->setMinimumWidth(24);
    title->addStretch(1);
    title->addWidget(Label1);
    title->addWidget(Label2);
    title->addStretch(1);
    Label3 = new TLabel(this, "Label3");
    Label3->setAlignment(Qt::AlignCenter);
    Button1 = new TButton(this, "Button1");
    Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };
    Button1->Cancel = true; // Escape cancels too
    box->addLayout(title);
    box->addWidget(Label3);
    box->addWidget(Button1, 0, Qt::AlignHCenter);
    Timer1 = new TTimer(this, "Timer1");
    Timer1->SetInterval(200);
    Timer1->SetEnabled(false);
    Timer1->SetOnTimer([this](TObject* sender) { Timer1Timer(sender); });
    ApplyCaptions();
    Label3->SetVisible(false);

    // The identification waits for the device on the GUI thread: this
    // window's cancel is the one input those waits take.
    TakeInputDuringWaitsFor(this);

    OnShow = [this](TObject* sender) { FormShow(sender); };
    OnHide = [this](TObject* sender) { FormHide(sender); };
    OnDeactivate = [this](TObject* sender) { FormDeactivate(sender); };
}

// Undoes what ShowConnectFailed changed, so one window serves several attempts. A failure reported
// before the show is wiped here.
void TFormConnecting::FormShow(TObject*)
{
    Label1->SetFontColor(clBlack);
    Label1->SetCaption(LoadStr(901));
    Label2->SetCaption("");
    Label2->SetVisible(true);
    Label3->SetVisible(false);
    Button1->SetCaption(LoadStr(904));
    Timer1->SetEnabled(true);
}

void TFormConnecting::FormHide(TObject*) { Timer1->SetEnabled(false); }

void TFormConnecting::FormDeactivate(TObject*)
{
    // It stays in front of the main window while a connection is under way.
    if (isVisible())
        activateWindow();
}

void TFormConnecting::Timer1Timer(TObject*)
{
    static const char* const kSteps[] = {"", ".", "..", "..."};
    // The caption itself is the animation state: ".." is index 2 and becomes "...", then (3 + 1) %
    // 4 gives 0 and the dots clear.
    const std::string now = Label2->Caption();
    for (int i = 0; i < 4; ++i)
        if (now == kSteps[i]) {
            Label2->SetCaption(kSteps[(i + 1) % 4]);
            return;
        }
}

void TFormConnecting::Button1Click(TObject*)
{
    // The callback is optional; without it the button just closes the window.
    if (GoOffline)
        GoOffline();
    Close();
}

void TFormConnecting::ShowConnectFailed()
{
    Timer1->SetEnabled(false);
    Label1->SetCaption(LoadStr(900));
    Label1->SetFontColor(clRed);
    Label3->SetCaption(LoadStr(902));
    Label3->SetVisible(true);
    Button1->SetCaption(LoadStr(903));
    Label2->SetVisible(false);
}

void ShowConnectFailed()
{
    // Does nothing until a window has been constructed.
    if (FormConnecting)
        FormConnecting->ShowConnectFailed();
}
