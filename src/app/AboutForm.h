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

    TPanel* Panel1;
    TLabel *Image1, *DeviceNameLbl, *Label2, *lblProductName, *Label1, *LabelVersion, *Label6, *BuildDateLbl,
        *Label8, *lblAccessLevel, *lblNotice, *SiteLinkLbl;
    TButton* Button1;

    void FormShow(TObject* sender);
    void SiteLinkLblClick(TObject* sender);

    // Whether a link text may be handed to the desktop to open: only a web
    // address, since the text comes from a language module beside the program.
    static bool IsWebAddress(const std::string& text);
};

extern TFormAbout* FormAbout;
