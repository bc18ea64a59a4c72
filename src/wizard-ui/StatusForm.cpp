/*
 * Shows a line of status text in a small tool window over its owner. SetStatusText sets the
 * caption, has FitToText size the window, then shows and raises it. FormShow does the centring,
 * both when the window appears and when a visible window changes size.
 */
#include "wizard-ui/StatusForm.h"

#include <QCloseEvent>
#include <QLayout>
#include <algorithm>
#include <QFont>
#include <QPalette>
#include <QVBoxLayout>

TStatusForm::TStatusForm(QWidget* owner) : TForm("StatusForm", owner)
{
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    // Its owner is disabled while it shows; its text must not look disabled too.
    QPalette colours = palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::Light, QPalette::Dark})
        colours.setColor(QPalette::Disabled, role, colours.color(QPalette::Active, role));
    setPalette(colours);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    Panel1 = new TPanel(this, "Panel1");
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setLineWidth(2);
    box->addWidget(Panel1);
    auto* inner = new QVBoxLayout(Panel1);
    inner->setContentsMargins(2, 2, 2, 2);
    Panel1Caption = new TLabel(Panel1, "Panel1Caption");
    Panel1Caption->setAlignment(Qt::AlignCenter);
    QFont font = Panel1Caption->font();
    font.setPixelSize(19);
    Panel1Caption->setFont(font);
    Panel1Caption->SetShowsMessages();
    inner->addWidget(Panel1Caption);
    OnShow = [this](TObject* sender) { FormShow(sender); };
    ApplyCaptions();
}

void TStatusForm::SetStatusText(const std::string& text)
{
    Panel1Caption->SetCaption(text);
    // Sized before Show, so that FormShow centres the window by its final size.
    FitToText();
    Show();
    raise();
}

void TStatusForm::FitToText()
{
    const QMargins margins = Panel1->layout()->contentsMargins();
    const int surround = margins.left() + margins.right() + 2 * Panel1->frameWidth();
    // A text needing 300 pixels with its surround gets 300, one needing 100 gets 265, and one
    // needing 700 gets 530 and has to wrap.
    const int width =
        std::clamp(Panel1Caption->sizeHint().width() + surround, kClientWidth, kWidestClientWidth);
    // The wrapped height must be asked for the width inside margins and frame; the full width
    // would count too few lines. kClientHeight is the lower limit, also when the label gives -1
    // for having no height for width.
    const int height = std::max(kClientHeight, Panel1Caption->heightForWidth(width - surround) +
                                                   margins.top() + margins.bottom() + 2 * Panel1->frameWidth());
    // Returning here keeps a window of unchanged size where it is instead of centring it again.
    if (size() == QSize(width, height))
        return;
    setFixedSize(width, height);
    // A hidden window needs no move now, since OnShow centres it when it appears.
    if (isVisible())
        FormShow(this);
}

void TStatusForm::FormShow(TObject*)
{
    // Centred over the owner each time it appears; integer halves as the
    // form's own arithmetic has them.
    QWidget* owner = parentWidget();
    if (owner == nullptr)
        return;
    const QRect frame = owner->geometry();
    // With an owner at left 100 and 801 wide, and a window 265 wide, left becomes 100 + 400 - 132
    // = 368.
    move(frame.left() + owner->width() / 2 - width() / 2, frame.top() + owner->height() / 2 - height() / 2);
}

// Ignoring the event keeps Qt from closing the window; hiding it from code does not pass through
// here.
void TStatusForm::closeEvent(QCloseEvent* event) { event->ignore(); }
