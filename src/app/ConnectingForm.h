#pragma once
// The small window shown while the program goes on line: a title, dots that
// move every 200 ms, and a button that goes off line (Escape presses it). Its
// button is heard while the identification waits for the device, and ends
// that wait at once. In its error state it tells the user to look in the
// journal.
#include <functional>

#include "platform/vcl/Button.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Timer.h"

class TFormConnecting : public TForm {
public:
    explicit TFormConnecting(QWidget* owner);

    TLabel *Label1, *Label2, *Label3;
    TButton* Button1;
    TTimer* Timer1;

    // What the button does before the window closes: go off line.
    std::function<void()> GoOffline;

    void FormShow(TObject* sender);
    void FormHide(TObject* sender);
    void FormDeactivate(TObject* sender);
    void Timer1Timer(TObject* sender);
    void Button1Click(TObject* sender);
    void ShowConnectFailed();
};

extern TFormConnecting* FormConnecting;

// The connecting window's error state; it is neither shown nor closed here.
void ShowConnectFailed();
