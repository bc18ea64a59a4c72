// The real program on an X server of its own (Xvfb), driven from the keyboard
// the way a service engineer without a mouse would: Alt opens the menu bar,
// the arrows choose "Режим" -> "Онлайн", later "Оффлайн", then "Файл" ->
// "Выход". The simulator serves the link the program's settings file names;
// the journal file beside the program tells what happened.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "DeviceSimulator.h"
#include "platform/Codepage.h"
#include "platform/TempFolder.h"

namespace {
using namespace std::chrono_literals;
namespace fs = std::filesystem;

class XServer {
public:
    // Empty display when Xvfb is not there.
    XServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const std::string fd = std::to_string(fds[1]);
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char number[16] = {};
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 10000) > 0 && read(fds[0], number, sizeof number - 1) > 0)
            display_ = ":" + std::string(number, std::strcspn(number, "\n"));
        close(fds[0]);
    }
    ~XServer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Key presses sent to one window, by key symbol.
class Keyboard {
public:
    explicit Keyboard(const std::string& display)
    {
        // The server may name its display a moment before it takes connections.
        for (int attempt = 0; attempt < 50; ++attempt) {
            connection_ = xcb_connect(display.c_str(), nullptr);
            if (!xcb_connection_has_error(connection_))
                break;
            xcb_disconnect(connection_);
            connection_ = nullptr;
            std::this_thread::sleep_for(100ms);
        }
        if (!connection_)
            connection_ = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection_))
            return;
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, screen_->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
    }
    ~Keyboard() { xcb_disconnect(connection_); }
    bool Ok() const { return !xcb_connection_has_error(connection_); }

    // The first top-level window mapped at least 800 pixels wide; 0 when none came.
    xcb_window_t WaitForMainWindow(std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) {
                xcb_window_t mapped = 0;
                if ((e->response_type & 0x7F) == XCB_MAP_NOTIFY)
                    mapped = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
                std::free(e);
                if (mapped && Width(mapped) >= 800)
                    return window_ = mapped;
            }
            std::this_thread::sleep_for(20ms);
        }
        return 0;
    }

    void Focus() { xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME); }

    void Tap(std::uint32_t keysym, std::uint16_t stateWhileDown = 0)
    {
        const xcb_keycode_t code = CodeOf(keysym);
        Send(XCB_KEY_PRESS, code, 0);
        Send(XCB_KEY_RELEASE, code, stateWhileDown);
        xcb_flush(connection_);
        std::this_thread::sleep_for(300ms);
    }

private:
    int Width(xcb_window_t window)
    {
        auto* reply = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        const int width = reply ? reply->width : 0;
        std::free(reply);
        return width;
    }

    xcb_keycode_t CodeOf(std::uint32_t keysym)
    {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* reply = xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr);
        xcb_keycode_t found = 0;
        if (reply) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
            for (int i = 0; i < count * reply->keysyms_per_keycode && !found; ++i)
                if (syms[i] == keysym)
                    found = static_cast<xcb_keycode_t>(setup->min_keycode + i / reply->keysyms_per_keycode);
            std::free(reply);
        }
        return found;
    }

    void Send(std::uint8_t type, xcb_keycode_t code, std::uint16_t state)
    {
        xcb_key_press_event_t event{};
        event.response_type = type;
        event.detail = code;
        event.root = screen_->root;
        event.event = window_;
        event.child = XCB_NONE;
        event.state = state;
        event.same_screen = 1;
        event.time = XCB_CURRENT_TIME;
        xcb_send_event(connection_, false, window_, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char*>(&event));
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    xcb_window_t window_ = 0;
};

constexpr std::uint32_t kAlt = 0xffe9, kRight = 0xff53, kDown = 0xff54, kUp = 0xff52, kReturn = 0xff0d;
constexpr std::uint16_t kAltDown = 8; // Mod1

std::string JournalText(const fs::path& folder)
{
    std::string text;
    if (!fs::exists(folder / "Logs"))
        return text;
    for (const auto& entry : fs::directory_iterator(folder / "Logs")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        text += Cp1251ToUtf8(bytes.str());
    }
    return text;
}

bool WaitForText(const fs::path& folder, const std::string& text, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (JournalText(folder).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// Alt, then the menu `right` places to the right of "Файл", then `down` items down, then Return.
void ChooseMenuItem(Keyboard& keys, int right, int down)
{
    keys.Tap(kAlt, kAltDown);
    for (int i = 0; i < right; ++i)
        keys.Tap(kRight);
    keys.Tap(kDown); // opens the menu on its first item
    for (int i = 1; i < down; ++i)
        keys.Tap(kDown);
    keys.Tap(kReturn);
}

TEST(KeyboardRun, OnlineOfflineAndExitFromTheKeyboard)
{
    // A display number can be taken by another server starting at the same
    // moment: a server that takes no connection is replaced.
    std::unique_ptr<XServer> server;
    std::unique_ptr<Keyboard> keyboard;
    for (int attempt = 0; attempt < 3 && !(keyboard && keyboard->Ok()); ++attempt) {
        keyboard.reset();
        server = std::make_unique<XServer>();
        if (server->Display().empty())
            GTEST_SKIP() << "Xvfb is not installed";
        keyboard = std::make_unique<Keyboard>(server->Display());
    }
    ASSERT_TRUE(keyboard->Ok());
    const XServer& x = *server;
    Keyboard& keys = *keyboard;
    TempFolder folder;
    // The program keeps its files beside itself: it runs from a copy.
    const fs::path program = folder.Path() / "kantrelo";
    fs::copy_file(KANTRELO_PROGRAM, program);
    devsim::DeviceSimulator sim{devsim::SimulatorOptions{}};
    sim.Start();
    std::ofstream(folder.Path() / "Kantrelo.ini", std::ios::binary)
        << "[ComPort]\r\nAddress=1\r\nComNumber=" << sim.SlavePath()
        << "\r\nBaudRate=115200\r\nParity=0\r\nStopBits=1\r\nAnsDelay=2000\r\n"; // generous: the machine may be loaded

    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", x.Display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_NE(keys.WaitForMainWindow(60s), 0u);
    std::this_thread::sleep_for(1s);
    keys.Focus();

    ChooseMenuItem(keys, 1, 1); // "Режим" -> "Онлайн"
    EXPECT_TRUE(WaitForText(folder.Path(), "Расходомер подключен", 30s)) << JournalText(folder.Path());
    ChooseMenuItem(keys, 1, 2); // "Режим" -> "Оффлайн"
    EXPECT_TRUE(WaitForText(folder.Path(), "Закрыт порт", 30s)) << JournalText(folder.Path());
    // "Файл" -> "Выход": Up from the first item wraps round to the last.
    keys.Tap(kAlt, kAltDown);
    keys.Tap(kDown);
    keys.Tap(kUp);
    keys.Tap(kReturn);

    int status = -1;
    for (int i = 0; i < 300 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(100ms);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "the program did not end";
    }
    const std::string journal = JournalText(folder.Path());
    const auto connected = journal.find("Расходомер подключен");
    const auto closed = journal.find("Закрыт порт");
    const auto offline = journal.find("Расходомер/файл отключен");
    const auto shutdown = journal.find("Завершение программы");
    EXPECT_LT(connected, closed);
    EXPECT_LT(closed, offline);
    EXPECT_LT(offline, shutdown);
    EXPECT_NE(shutdown, std::string::npos) << journal;
    sim.Stop();
}
} // namespace
