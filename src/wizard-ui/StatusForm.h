#pragma once
// The small always-on-top window that tells what the wizard is doing while it
// talks to the device or waits. Only the program hides it: its close box
// does nothing.
#include "platform/vcl/Form.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"

class TStatusForm : public TForm {
public:
    static constexpr int kClientWidth = 265;
    static constexpr int kClientHeight = 50;
    // A status longer than the usual widens the window up to this width and
    // wraps beyond it.
    static constexpr int kWidestClientWidth = 2 * kClientWidth;

    explicit TStatusForm(QWidget* owner);

    // Puts the text on the panel, then shows the window and brings it to the
    // front; a window already shown keeps its place unless the text changed
    // its size, when it is centred again.
    virtual void SetStatusText(const std::string& text);
    std::string StatusText() const { return Panel1Caption->Caption(); }

    TPanel* Panel1;
    TLabel* Panel1Caption; // the panel's caption

    void FormShow(TObject* sender);

private:
    void FitToText();

protected:
    void closeEvent(QCloseEvent* event) override;
};
