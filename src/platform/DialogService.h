#pragma once
// Message boxes, questions and inputs go through this service: the window
// installs a Qt one, tests install the scripted one, and code that is not the
// GUI never shows a window itself.
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Button sets and icons, with the Windows values so that flags written in the
// original form (0x14, 0x34) keep their meaning.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100, // the second button answers Enter
};

enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

class IDialogService {
public:
    virtual ~IDialogService() = default;
    // Returns the IDxxx of the button pressed.
    virtual int MessageBox(const std::string& text, const std::string& caption, unsigned flags) = 0;
    // A line of text; nullopt when cancelled.
    virtual std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt,
                                                  const std::string& initial) = 0;
    // A folder; nullopt when cancelled.
    virtual std::optional<std::string> SelectDirectory(const std::string& caption,
                                                       const std::string& initial) = 0;
};

// Never null: until a service is installed, a non-interactive one writes each
// message to standard error and answers with the first button of its set.
IDialogService& Dialogs();
void SetDialogService(IDialogService* service);

// For tests: answers from a queue (the first button when the queue is empty)
// and records every message it was asked to show. Thread-safe.
class ScriptedDialogService : public IDialogService {
public:
    struct Shown {
        std::string text, caption;
        unsigned flags;
    };
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
    std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt,
                                          const std::string& initial) override;
    std::optional<std::string> SelectDirectory(const std::string& caption, const std::string& initial) override;

    void QueueAnswer(int button);
    void QueueInput(std::optional<std::string> text);
    std::vector<Shown> TakeShown(); // what was shown since the last call
    void Reset();

private:
    std::mutex mutex_;
    std::deque<int> answers_;
    std::deque<std::optional<std::string>> inputs_;
    std::vector<Shown> shown_;
};

// The answer of a non-interactive service for a button set: its first button.
int FirstButtonOf(unsigned flags);
