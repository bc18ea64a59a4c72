/*
 * Holds the one dialog service the process uses and supplies two that need no window. Dialogs()
 * hands out the installed service or, failing that, the console one, which prints messages and
 * cancels inputs. The scripted service records each request and then takes its reply from a queue,
 * with one mutex guarding the queues and the record.
 */
#include "platform/DialogService.h"

#include <atomic>
#include <iostream>
#include <utility>

namespace {

class ConsoleDialogService : public IDialogService {
public:
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override
    {
        std::cerr << "[" << caption << "] " << text << '\n';
        return FirstButtonOf(flags);
    }
    std::optional<std::string> InputQuery(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> SelectDirectory(const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
};

ConsoleDialogService consoleService;
// Not owned: an installed service must live for as long as anyone may use it. Storing null brings
// the console service back.
std::atomic<IDialogService*> installed{nullptr};

} // namespace

int FirstButtonOf(unsigned flags)
{
    // The low four bits are the button set; icons and the default button lie above them. So 0x34
    // is 4, MB_YESNO, and answers IDYES.
    switch (flags & 0xF) {
    case MB_OKCANCEL: return IDOK;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
    }
}

IDialogService& Dialogs()
{
    IDialogService* s = installed.load(std::memory_order_acquire);
    return s ? *s : consoleService;
}

void SetDialogService(IDialogService* service) { installed.store(service, std::memory_order_release); }

int ScriptedDialogService::MessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    std::lock_guard lock(mutex_);
    shown_.push_back({text, caption, flags});
    if (answers_.empty())
        return FirstButtonOf(flags);
    int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

std::optional<std::string> ScriptedDialogService::InputQuery(const std::string& caption, const std::string& prompt,
                                                             const std::string& initial)
{
    std::lock_guard lock(mutex_);
    shown_.push_back({prompt, caption, 0});
    if (inputs_.empty())
        return std::nullopt;
    auto v = inputs_.front();
    inputs_.pop_front();
    return v;
}

// Takes from the same queue as InputQuery, so a test must queue texts and folders in the order
// they will be asked for. A queued nullopt plays a cancel, as an empty queue does.
std::optional<std::string> ScriptedDialogService::SelectDirectory(const std::string& caption, const std::string&)
{
    std::lock_guard lock(mutex_);
    shown_.push_back({"", caption, 0});
    if (inputs_.empty())
        return std::nullopt;
    auto v = inputs_.front();
    inputs_.pop_front();
    return v;
}

void ScriptedDialogService::QueueAnswer(int button)
{
    std::lock_guard lock(mutex_);
    answers_.push_back(button);
}

void ScriptedDialogService::QueueInput(std::optional<std::string> text)
{
    std::lock_guard lock(mutex_);
    inputs_.push_back(std::move(text));
}

std::vector<ScriptedDialogService::Shown> ScriptedDialogService::TakeShown()
{
    std::lock_guard lock(mutex_);
    return std::exchange(shown_, {});
}

void ScriptedDialogService::Reset()
{
    std::lock_guard lock(mutex_);
    answers_.clear();
    inputs_.clear();
    shown_.clear();
}
