/*
 * Builds and fills the about box. The constructor stores the form in a global pointer and
 * registers two callbacks, one that creates the controls when they are needed and one for showing.
 * Building lays out the controls and sets the version and build date; the show handler loads the
 * notice, device name and link text from the string table and decides whether the link is visible.
 * A click on the link checks its caption again before the desktop opens it.
 */
#include "app/AboutForm.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QPainter>
#include <QPixmap>
#include <QUrl>
#include <QVBoxLayout>

#include "lib/BuildDate.h"
#include "lib/ProgramVersion.h"
#include "platform/StringTable.h"

TFormAbout* FormAbout = nullptr;

namespace {
// The product picture: a bent measuring tube over its sensor housing.
QPixmap AboutImage()
{
    QPixmap image(96, 96);
    image.fill(QColor(0x1f, 0x4e, 0x79));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xe8, 0xee, 0xf4), 7, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, so this is the upper half of a circle. Its
    // box spans x 18 to 78 with its middle at y 44, which is where the two straight legs below
    // begin.
    painter.drawArc(QRect(18, 14, 60, 60), 0, 180 * 16);
    painter.drawLine(18, 44, 18, 78);
    painter.drawLine(78, 44, 78, 78);
    painter.setPen(QPen(QColor(0xf0, 0xa0, 0x30), 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(8, 82, 88, 82);
    return image;
}

class LinkLabel : public TLabel {
public:
    using TLabel::TLabel;
    TNotifyEvent OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        TLabel::mouseReleaseEvent(event);
        Fire(OnClick, this);
    }
};
} // namespace

TFormAbout::TFormAbout(QWidget* owner) : TForm("FormAbout", owner)
{
    FormAbout = this;
    OnShow = [this](TObject* sender) { FormShow(sender); };
    // The control pointers are null until BuildContents has run, and FormShow uses them unchecked,
    // so the contents must exist before the form is shown.
    BuildContentsWhenNeeded([this] { BuildContents(); });
}

void TFormAbout::BuildContents()
{
    auto* outer = new QVBoxLayout(this);
    Panel1 = new TPanel(this, "Panel1");
    outer->addWidget(Panel1);
    auto* grid = new QGridLayout(Panel1);
    grid->setHorizontalSpacing(14);

    Image1 = new TLabel(Panel1, "Image1");
    Image1->setPixmap(AboutImage());
    Image1->setAlignment(Qt::AlignTop);
    // The picture spans rows 0 to 3 of the first column. The names beside it use rows 0 to 2, and
    // the pairs of caption and value start below it in row 4.
    grid->addWidget(Image1, 0, 0, 4, 1);

    DeviceNameLbl = new TLabel(Panel1, "DeviceNameLbl");
    DeviceNameLbl->SetFontBold(true);
    Label2 = new TLabel(Panel1, "Label2");
    lblProductName = new TLabel(Panel1, "lblProductName");
    grid->addWidget(DeviceNameLbl, 0, 1, 1, 2);
    grid->addWidget(Label2, 1, 1, 1, 2);
    grid->addWidget(lblProductName, 2, 1, 1, 2);

    Label1 = new TLabel(Panel1, "Label1");
    LabelVersion = new TLabel(Panel1, "LabelVersion");
    Label6 = new TLabel(Panel1, "Label6");
    BuildDateLbl = new TLabel(Panel1, "BuildDateLbl");
    Label8 = new TLabel(Panel1, "Label8");
    lblAccessLevel = new TLabel(Panel1, "lblAccessLevel");
    grid->addWidget(Label1, 4, 1);
    grid->addWidget(LabelVersion, 4, 2);
    grid->addWidget(Label6, 5, 1);
    grid->addWidget(BuildDateLbl, 5, 2);
    grid->addWidget(Label8, 6, 1);
    grid->addWidget(lblAccessLevel, 6, 2);

    lblNotice = new TLabel(Panel1, "lblNotice");
    // The concrete type is needed to set OnClick, as the SiteLinkLbl member is a plain TLabel.
    auto* link = new LinkLabel(Panel1, "SiteLinkLbl");
    link->OnClick = [this](TObject* sender) { SiteLinkLblClick(sender); };
    SiteLinkLbl = link;
    SiteLinkLbl->setCursor(Qt::PointingHandCursor);
    SiteLinkLbl->setStyleSheet("QLabel { color: palette(link); text-decoration: underline; }"
                               "QLabel:hover { color: palette(highlight); }");
    grid->addWidget(lblNotice, 7, 0, 1, 3);
    grid->addWidget(SiteLinkLbl, 8, 0, 1, 3);
    grid->setColumnStretch(2, 1);

    Button1 = new TButton(this, "Button1");
    Button1->ModalResult = mrOk;
    Button1->SetDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    outer->addLayout(buttons);

    LabelVersion->SetCaption(GetProgramVersion());
    BuildDateLbl->SetCaption(GetBuildDate());
    ApplyCaptions();
}

void TFormAbout::FormShow(TObject*)
{
    std::string notice = LoadStr(53);
    // Only the first "%s" is replaced by the build year; a notice without one is shown as loaded.
    if (auto at = notice.find("%s"); at != std::string::npos)
        notice.replace(at, 2, GetBuildYear());
    lblNotice->SetCaption(notice);
    DeviceNameLbl->SetCaption(LoadStr(51));
    // The caption has to be set before the visibility below, which is judged from it.
    SiteLinkLbl->SetCaption(LoadStr(52));
    // No address of the maker's page is known to this build: no link then,
    // rather than one that leads nowhere.
    SiteLinkLbl->SetVisible(IsWebAddress(SiteLinkLbl->Caption()));
}

bool TFormAbout::IsWebAddress(const std::string& text)
{
    // Strict mode rejects malformed text instead of repairing it. A bare host name has no scheme
    // and is refused, as is a file URL; QUrl lowercases the scheme, so "HTTPS" passes.
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    return url.isValid() && (url.scheme() == "https" || url.scheme() == "http") && !url.host().isEmpty();
}

void TFormAbout::SiteLinkLblClick(TObject*)
{
    const std::string address = SiteLinkLbl->Caption();
    if (IsWebAddress(address))
        QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}
