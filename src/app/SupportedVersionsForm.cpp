#include "app/SupportedVersionsForm.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "device/SupportedVersions.h"

TForm_SupportedVersions* Form_SupportedVersions = nullptr;

TForm_SupportedVersions::TForm_SupportedVersions(QWidget* owner) : TForm("Form_SupportedVersions", owner)
{
    Form_SupportedVersions = this;
    OnShow = [this](TObject* sender) { FormShow(sender); };
    BuildContentsWhenNeeded([this] { BuildContents(); });
}

void TForm_SupportedVersions::BuildContents()
{
    auto* box = new QVBoxLayout(this);
    Label1 = new TLabel(this, "Label1");
    Memo1 = new TMemo(this, "Memo1");
    Memo1->SetReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Button1 = new TButton(this, "Button1");
    Button1->ModalResult = mrOk;
    Button1->SetDefault(true);
    box->addWidget(Label1);
    box->addWidget(Memo1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    box->addLayout(buttons);
    resize(560, 460);
    ApplyCaptions();
}

void TForm_SupportedVersions::FormShow(TObject*)
{
    // The lists align in columns. Chosen at the first show: finding the
    // system's fixed font is a font search of its own that the start-up
    // need not wait for.
    if (const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont); Memo1->font() != fixed)
        Memo1->setFont(fixed);
    Memo1->ClearLines();
    Memo1->SetEnabled(true);
    // Each list ends its last line; one empty line parts the three.
    auto lines = [](std::string text) {
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    };
    Memo1->setPlainText(QString::fromStdString(lines(GetSupportedPmVersionsText()) + "\n\n" +
                                               lines(GetSupportedMmVersionsText()) + "\n\n" +
                                               lines(GetSupportedDspBoardsText())));
}
