#pragma once
// The real main window on line to the simulator (values held still, a
// generous answer time-out so that a slow test machine sends no repeats),
// with the dump forms run through the modal runner and the file dialogs
// answered without a window.
#include <filesystem>
#include <functional>
#include <vector>

#include "window/MainState.h"
#include "gui/OnlineFixture.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/Form.h"

class DumpFormsTest : public OnlineTest {
protected:
    ~DumpFormsTest() override
    {
        SetModalRunner(nullptr);
        SetFileDialogRunner(nullptr);
        AccessLevel = 3;
    }

    void StartQuietDevice()
    {
        devsim::SimulatorOptions options;
        options.liveValues = false;
        StartDevice(options);
        WriteSettings("[ComPort]\r\nAddress=1\r\nComNumber=" + sim->SlavePath() +
                      "\r\nBaudRate=115200\r\nParity=0\r\nStopBits=1\r\nAnsDelay=1000\r\n");
        Start();
        Connect();
    }

    // Every file dialog answers `file` (nothing: cancelled) and is kept in `asked`.
    void AnswerFileDialogs(std::optional<std::filesystem::path> file)
    {
        SetFileDialogRunner([this, file](const FileDialogRequest& request) -> std::optional<std::string> {
            asked.push_back(request);
            return file ? std::optional<std::string>(file->string()) : std::nullopt;
        });
    }

    // Opens a dump form by its menu handler and runs `body` while it is open.
    void WithFormOpen(void (TForm1::*menu)(TObject*), const std::function<void()>& body)
    {
        SetModalRunner([&](TForm&) {
            body();
            return 1;
        });
        (Main().*menu)(nullptr);
        SetModalRunner(nullptr);
    }

    template <typename Form>
    static bool RunEnds(Form& form, int limitMs = 90000)
    {
        return SpinUntil([&] { return !form.RunGoing(); }, limitMs);
    }

    std::size_t RequestsOf(std::uint8_t function) const
    {
        std::size_t n = 0;
        for (const auto& pdu : sim->Requests())
            n += !pdu.empty() && pdu[0] == function ? 1 : 0;
        return n;
    }

    bool TimersAllOff()
    {
        return !Main().TimerOp->Enabled() && !Main().TimerPoll->Enabled() && !Main().TimerRetry->Enabled() &&
               !Main().TimerCorio->Enabled();
    }

    std::vector<FileDialogRequest> asked;
};
