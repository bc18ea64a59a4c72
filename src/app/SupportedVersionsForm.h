#pragma once
// The list of supported processor-module firmware, measuring-module firmware
// and interface boards.
#include "platform/vcl/Button.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Memo.h"

class TForm_SupportedVersions : public TForm {
public:
    explicit TForm_SupportedVersions(QWidget* owner);

    TLabel* Label1 = nullptr;
    TMemo* Memo1 = nullptr;
    TButton* Button1 = nullptr;

    void FormShow(TObject* sender);

private:
    void BuildContents();
};

extern TForm_SupportedVersions* Form_SupportedVersions;
