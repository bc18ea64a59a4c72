// The real program on an X server of its own (Xvfb), driven from the keyboard
// the way a service engineer without a mouse would: Alt opens the menu bar,
// the arrows choose "Режим" -> "Онлайн", later "Оффлайн", then "Файл" ->
// "Выход"; Escape in the connecting window gives up a connect to a device
// that answers nothing. The simulator serves the link the program's settings file names;
// the journal file beside the program tells what happened. Each key is sent
// once the window shows what the key before it did (a menu open, its
// highlight moved, the menu closed, the journal line), never after a fixed
// pause: on a loaded machine the program takes its keys late, not never.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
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
        // The server writes the number and then its line end apart, and dies
        // when the second write finds the pipe closed: read up to the line end
        // (a loaded machine may take long to start it).
        std::string number;
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (number.find('\n') == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            pollfd p{fds[0], POLLIN, 0};
            char part[16];
            const ssize_t got =
                left > 0 && poll(&p, 1, static_cast<int>(left)) > 0 ? read(fds[0], part, sizeof part) : 0;
            if (got <= 0)
                break;
            number.append(part, static_cast<std::size_t>(got));
        }
        close(fds[0]);
        if (number.find('\n') != std::string::npos)
            display_ = ":" + number.substr(0, number.find('\n'));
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

// Waits until `holds` does, looking again every 20 ms; false when it did not
// within `limit` (a guard against a fault, far beyond a loaded machine's pace).
template <typename Holds>
bool Eventually(Holds holds, std::chrono::seconds limit = 60s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Key presses sent to one window, by key symbol, and what the X server shows
// of the program: its top-level windows mapped, the input focus, the pixels
// of a menu.
class Keyboard {
public:
    explicit Keyboard(const std::string& display)
    {
        // The server may name its display a moment before it takes connections.
        Eventually([&] {
            if (connection_)
                xcb_disconnect(connection_);
            connection_ = xcb_connect(display.c_str(), nullptr);
            return !xcb_connection_has_error(connection_);
        });
        if (xcb_connection_has_error(connection_))
            return;
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, screen_->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
    }
    ~Keyboard() { xcb_disconnect(connection_); }
    bool Ok() const { return !xcb_connection_has_error(connection_); }

    // The first top-level window mapped at least 800 pixels wide; 0 when none
    // came, or when `gone` tells that the program has ended.
    template <typename Gone>
    xcb_window_t WaitForMainWindow(std::chrono::seconds limit, Gone gone)
    {
        Eventually(
            [&] {
                Pump();
                for (const auto& [window, popup] : mapped_)
                    if (!popup && Width(window) >= 800)
                        window_ = window;
                return window_ != 0 || gone();
            },
            limit);
        return window_;
    }
    // The top-level windows mapped now, for a failure's message.
    std::string MappedWindows()
    {
        Pump();
        std::ostringstream out;
        for (const auto& [window, popup] : mapped_)
            out << " 0x" << std::hex << window << std::dec << (popup ? " popup" : "") << " width " << Width(window)
                << ";";
        return mapped_.empty() ? std::string(" none") : out.str();
    }

    // Gives the main window the keyboard and waits until it has it, alone on
    // the screen. A window the program showed meanwhile (the connecting
    // window) took the focus when it came, and left it nowhere when it went;
    // a key sent before then would reach the program while it moves its focus,
    // which ends the menu bar's keyboard mode.
    bool TakeKeyboard()
    {
        if (!Eventually([&] {
                Pump();
                return mapped_.size() == 1 && mapped_.count(window_) == 1;
            }))
            return false;
        return Focus(window_);
    }
    // Gives `window` the keyboard and waits until it has it: the program
    // hands a key to the window that has the focus, whichever the key names.
    bool Focus(xcb_window_t window)
    {
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        return Eventually([&] { return InputFocus() == window; });
    }

    void Tap(std::uint32_t keysym, std::uint16_t stateWhileDown = 0) { TapIn(window_, keysym, stateWhileDown); }
    // A key pressed in another of the program's windows.
    void TapIn(xcb_window_t window, std::uint32_t keysym, std::uint16_t stateWhileDown = 0)
    {
        const xcb_keycode_t code = CodeOf(keysym);
        Send(window, XCB_KEY_PRESS, code, 0);
        Send(window, XCB_KEY_RELEASE, code, stateWhileDown);
        xcb_flush(connection_);
    }

    // A top-level window other than the main window and the menus, once
    // mapped; 0 when none came.
    xcb_window_t WaitForAnotherWindow(std::chrono::seconds limit)
    {
        xcb_window_t other = 0;
        Eventually(
            [&] {
                Pump();
                for (const auto& [window, popup] : mapped_)
                    if (!popup && window != window_)
                        other = window;
                return other != 0;
            },
            limit);
        return other;
    }
    // The main window is the only top-level window mapped.
    bool OnlyMainWindow()
    {
        Pump();
        return mapped_.size() == 1 && mapped_.count(window_) == 1;
    }

    // The menu open (a popup window mapped), painted with an item
    // highlighted; its top row, -1 while none is.
    int MenuHighlight()
    {
        Pump();
        for (const auto& [window, popup] : mapped_)
            if (popup)
                return HighlightTop(window);
        return -1;
    }
    bool MenuOpen()
    {
        Pump();
        for (const auto& entry : mapped_)
            if (entry.second)
                return true;
        return false;
    }

private:
    // Notes the top-level windows mapped and unmapped so far; a menu is an
    // override-redirect window.
    void Pump()
    {
        while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) {
            const int type = e->response_type & 0x7F;
            if (type == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
                mapped_[map->window] = map->override_redirect != 0;
            } else if (type == XCB_UNMAP_NOTIFY) {
                mapped_.erase(reinterpret_cast<xcb_unmap_notify_event_t*>(e)->window);
            } else if (type == XCB_DESTROY_NOTIFY) {
                mapped_.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(e)->window);
            }
            std::free(e);
        }
    }

    xcb_window_t InputFocus()
    {
        auto* reply = xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
        const xcb_window_t focus = reply ? reply->focus : 0;
        std::free(reply);
        return focus;
    }

    int Width(xcb_window_t window)
    {
        auto* reply = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        const int width = reply ? reply->width : 0;
        std::free(reply);
        return width;
    }

    // The first row of the window that is mostly of a strong colour: the
    // highlight over the chosen item (the rest of a menu is grey, white and
    // its texts). -1 before the menu is painted, and when nothing is chosen.
    int HighlightTop(xcb_window_t window)
    {
        auto* geometry = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        if (!geometry)
            return -1;
        const int width = geometry->width;
        const int height = geometry->height;
        std::free(geometry);
        auto* image = xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(height), ~0u),
            nullptr);
        if (!image)
            return -1;
        int top = -1;
        const auto length = static_cast<std::size_t>(xcb_get_image_data_length(image));
        if (image->depth == 24 && length == 4u * static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
            const std::uint8_t* data = xcb_get_image_data(image);
            for (int y = 0; y < height && top < 0; ++y) {
                int strong = 0;
                for (int x = 0; x < width; ++x) {
                    const std::uint8_t* p = data + 4 * (static_cast<std::size_t>(y) * width + x);
                    strong += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 60;
                }
                if (2 * strong > width)
                    top = y;
            }
        }
        std::free(image);
        return top;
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

    void Send(xcb_window_t window, std::uint8_t type, xcb_keycode_t code, std::uint16_t state)
    {
        xcb_key_press_event_t event{};
        event.response_type = type;
        event.detail = code;
        event.root = screen_->root;
        event.event = window;
        event.child = XCB_NONE;
        event.state = state;
        event.same_screen = 1;
        event.time = XCB_CURRENT_TIME;
        xcb_send_event(connection_, false, window, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char*>(&event));
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    xcb_window_t window_ = 0;
    std::map<xcb_window_t, bool> mapped_; // top-level windows mapped: whether a menu
};

constexpr std::uint32_t kAlt = 0xffe9, kRight = 0xff53, kDown = 0xff54, kUp = 0xff52, kReturn = 0xff0d,
                        kEscape = 0xff1b;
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

// The last few kilobytes of a file.
std::string Tail(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    return text.size() > 4000 ? text.substr(text.size() - 4000) : text;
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

// Alt, then the menu `right` places to the right of "Файл", then Down, which
// opens it on its first item, then `moves` (each moves the highlight down, or
// round from the first item to the last), then Return. Alt and Right show
// nothing of their own: the menu that opens shows that they were taken.
::testing::AssertionResult ChooseMenuItem(Keyboard& keys, int right, std::initializer_list<std::uint32_t> moves)
{
    if (!keys.TakeKeyboard())
        return ::testing::AssertionFailure() << "the main window did not get the keyboard alone";
    keys.Tap(kAlt, kAltDown);
    for (int i = 0; i < right; ++i)
        keys.Tap(kRight);
    keys.Tap(kDown);
    if (!Eventually([&] { return keys.MenuHighlight() >= 0; }))
        return ::testing::AssertionFailure() << "no menu opened on an item";
    for (const std::uint32_t key : moves) {
        const int from = keys.MenuHighlight();
        keys.Tap(key);
        if (!Eventually([&] { return keys.MenuHighlight() > from; }))
            return ::testing::AssertionFailure() << "the menu's highlight did not move down from row " << from;
    }
    keys.Tap(kReturn);
    if (!Eventually([&] { return !keys.MenuOpen(); }))
        return ::testing::AssertionFailure() << "the menu did not close";
    return ::testing::AssertionSuccess();
}

// The program on an X server of its own, its files in a folder of its own,
// linked to the simulator.
class KeyboardRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A display number can be taken by another server starting at the same
        // moment: a server that takes no connection is replaced.
        for (int attempt = 0; attempt < 3 && !(keyboard && keyboard->Ok()); ++attempt) {
            keyboard.reset();
            server = std::make_unique<XServer>();
            if (server->Display().empty())
                GTEST_SKIP() << "Xvfb is not installed";
            keyboard = std::make_unique<Keyboard>(server->Display());
        }
        ASSERT_TRUE(keyboard->Ok());
        sim.Start();
    }
    void TearDown() override
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        sim.Stop();
    }

    // The program started with the answer time-out given, its main window up.
    void Launch(int answerTimeoutMs)
    {
        const fs::path errorsPath = folder.Path() / "errors.txt";
        // The program keeps its files beside itself: it runs from a copy.
        const fs::path program = folder.Path() / "kantrelo";
        fs::copy_file(KANTRELO_PROGRAM, program);
        std::ofstream(folder.Path() / "Kantrelo.ini", std::ios::binary)
            << "[ComPort]\r\nAddress=1\r\nComNumber=" << sim.SlavePath()
            << "\r\nBaudRate=115200\r\nParity=0\r\nStopBits=1\r\nAnsDelay=" << answerTimeoutMs << "\r\n";
        pid_ = fork();
        if (pid_ == 0) {
            setenv("DISPLAY", server->Display().c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            const int errors = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(errors, STDERR_FILENO);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        bool ended = false;
        const xcb_window_t window = keyboard->WaitForMainWindow(60s, [&] {
            ended = ended || waitpid(pid_, &status, WNOHANG) == pid_;
            return ended;
        });
        if (ended)
            pid_ = -1;
        ASSERT_NE(window, 0u) << "no main window; the program "
                              << (!ended                ? std::string("runs on")
                                  : WIFEXITED(status)   ? "exited with " + std::to_string(WEXITSTATUS(status))
                                  : WIFSIGNALED(status) ? "was ended by signal " + std::to_string(WTERMSIG(status))
                                                        : std::string("ended"))
                              << "; windows mapped:" << keyboard->MappedWindows() << "\nits error output:\n"
                              << Tail(errorsPath) << "\njournal:\n"
                              << JournalText(folder.Path());
    }

    // "Файл" -> "Выход" (Up from the first item wraps round to the last), and
    // the program ends.
    void Exit()
    {
        EXPECT_TRUE(ChooseMenuItem(*keyboard, 0, {kUp}));
        int status = -1;
        if (!Eventually([&] { return waitpid(pid_, &status, WNOHANG) != 0; })) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            ADD_FAILURE() << "the program did not end";
        }
        pid_ = -1;
    }

    std::unique_ptr<XServer> server;
    std::unique_ptr<Keyboard> keyboard;
    TempFolder folder;
    devsim::DeviceSimulator sim{devsim::SimulatorOptions{}};

private:
    pid_t pid_ = -1;
};

TEST_F(KeyboardRun, OnlineOfflineAndExitFromTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(Launch(2000)); // generous: the machine may be loaded
    Keyboard& keys = *keyboard;
    EXPECT_TRUE(ChooseMenuItem(keys, 1, {})); // "Режим" -> "Онлайн"
    EXPECT_TRUE(WaitForText(folder.Path(), "Расходомер подключен", 60s)) << JournalText(folder.Path());
    EXPECT_TRUE(ChooseMenuItem(keys, 1, {kDown})); // "Режим" -> "Оффлайн"
    EXPECT_TRUE(WaitForText(folder.Path(), "Закрыт порт", 60s)) << JournalText(folder.Path());
    Exit();
    const std::string journal = JournalText(folder.Path());
    const auto connected = journal.find("Расходомер подключен");
    const auto closed = journal.find("Закрыт порт");
    const auto offline = journal.find("Расходомер/файл отключен");
    const auto shutdown = journal.find("Завершение программы");
    EXPECT_LT(connected, closed);
    EXPECT_LT(closed, offline);
    EXPECT_LT(offline, shutdown);
    EXPECT_NE(shutdown, std::string::npos) << journal;
}

// A device that answers nothing, "Таймаут ответа" at the top of its range:
// Escape in the connecting window, while the identification waits for the
// device, reaches the window and ends the connect, not the answer time-out
// (65 s): the port is closed and journalled, and the main window's menu works.
TEST_F(KeyboardRun, EscapeInTheConnectingWindowEndsAConnectToASilentDevice)
{
    sim.InjectFault(devsim::Fault::Silence(), 1000000);
    ASSERT_NO_FATAL_FAILURE(Launch(65535));
    Keyboard& keys = *keyboard;
    EXPECT_TRUE(ChooseMenuItem(keys, 1, {})); // "Режим" -> "Онлайн"
    const xcb_window_t connecting = keys.WaitForAnotherWindow(60s);
    ASSERT_NE(connecting, 0u) << "no connecting window";
    ASSERT_TRUE(Eventually([&] { return !sim.Requests().empty(); })) << "the device was never asked";
    ASSERT_TRUE(keys.Focus(connecting)) << "the connecting window did not get the keyboard";
    const auto pressed = std::chrono::steady_clock::now();
    keys.TapIn(connecting, kEscape);
    EXPECT_TRUE(WaitForText(folder.Path(), "Закрыт порт", 60s)) << JournalText(folder.Path());
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, 65s) << "the cancel waited out the answer";
    EXPECT_TRUE(Eventually([&] { return keys.OnlyMainWindow(); })) << "the connecting window stays";
    Exit();
    EXPECT_NE(JournalText(folder.Path()).find("Завершение программы"), std::string::npos) << JournalText(folder.Path());
}
} // namespace
