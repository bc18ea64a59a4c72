#pragma once
// The about box: product, version, build date, access level, notice and the
// maker's web page.
#include "platform/vcl/Button.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"

class TFormAbout : public TForm {
public:
    explicit TFormAbout(QWidget* owner);

    TPanel* Panel1 = nullptr;
    TLabel *Image1 = nullptr, *DeviceNameLbl = nullptr, *Label2 = nullptr, *lblProductName = nullptr, *Label1 = nullptr,
        *LabelVersion = nullptr, *Label6 = nullptr, *BuildDateLbl = nullptr, *Label8 = nullptr,
        *lblAccessLevel = nullptr, *lblNotice = nullptr, *SiteLinkLbl = nullptr;
    TButton* Button1 = nullptr;

    void FormShow(TObject* sender);
    void SiteLinkLblClick(TObject* sender);

    // Whether a link text may be handed to the desktop to open: only a web
    // address, since the text comes from a language module beside the program.
    static bool IsWebAddress(const std::string& text);

private:
    void BuildContents();
};

extern TFormAbout* FormAbout;
