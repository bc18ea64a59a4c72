// File mode of the real window on a register image the flowmeter simulator
// saved: entry, the pages reading and writing the image, and the images the
// entry check refuses.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <QImage>
#include <chrono>
#include <stop_token>
#include <thread>
#include <ctime>
#include <functional>
#include <utility>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "window/PageIndexTable.h"
#include "gui/OnlineFixture.h"
#include "app/JournalListSink.h"
#include "comm/DeviceImage.h"
#include "pages/ChartsPage.h"
#include "platform/vcl/Chart.h"
#include "platform/vcl/CheckBox.h"
#include "device/AccessKey.h"
#include "platform/FileOpenCounter.h"
#include "platform/IniFile.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/TreeView.h"
#include "platform/vcl/FileDialogs.h"
#include "support/ScriptedDialogs.h"

namespace {

// Puts the file's modification time an hour ahead, so that its stamp never
// settles, as for a file still being copied.
void KeepChangingStamp(const std::filesystem::path& file)
{
    timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// The window's journal list, and `hook` run at the first line that holds
// `text`: a way to change a file at a known point of the window's work.
class HookedJournal : public IJournalSink {
public:
    HookedJournal(TListBox& list, std::string text, std::function<void()> hook)
        : list_(list), text_(std::move(text)), hook_(std::move(hook))
    {
        Journal().SetSink(this);
    }
    ~HookedJournal() override { Journal().SetSink(nullptr); }
    HookedJournal(const HookedJournal&) = delete;
    HookedJournal& operator=(const HookedJournal&) = delete;

    void ShowLine(const std::string& line) override
    {
        list_.ShowLine(line);
        if (hook_ && line.find(text_) != std::string::npos)
            std::exchange(hook_, nullptr)();
    }

private:
    JournalListSink list_;
    std::string text_;
    std::function<void()> hook_;
};

std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The [UserRegs] keys of an image, read here by hand: the program's own
// readers are what is under test.
std::map<std::string, long> UserRegs(const std::filesystem::path& file)
{
    std::map<std::string, long> keys;
    std::istringstream in(ReadText(file));
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[')
            inside = line == "[UserRegs]";
        else if (const auto eq = line.find('='); inside && eq != std::string::npos)
            keys[line.substr(0, eq)] = std::stol(line.substr(eq + 1));
    }
    return keys;
}

// True when "CheckSum" is the 16-bit sum of every other register of the image.
bool CheckSumMatches(const std::filesystem::path& file)
{
    const auto regs = UserRegs(file);
    const auto stored = regs.find("CheckSum");
    long sum = 0;
    for (const auto& [key, value] : regs)
        if (key != "CheckSum")
            sum = (sum + value) % 65536;
    return stored != regs.end() && stored->second == sum;
}

class FileMode : public OnlineTest {
protected:
    ~FileMode() override
    {
        SetFileDialogRunner([](const FileDialogRequest&) { return std::optional<std::string>(); });
    }

    // The settings point at the simulator; the image is the one it saved.
    void SetUp() override
    {
        devsim::SimulatorOptions options;
        options.liveValues = false;
        StartDevice(options);
        sim->SetFloat("FlowDamping", 1.5f);
        sim->SaveImage(image);
        AnswerDialogWith(image);
    }

    void AnswerDialogWith(const std::filesystem::path& file)
    {
        SetFileDialogRunner([this, file](const FileDialogRequest& request) {
            asked.push_back(request);
            return std::optional<std::string>(file.string());
        });
    }

    // Rewrites one line of the image, keyed by register.
    void EditImage(const std::string& key, const std::optional<std::string>& value)
    {
        std::string text = ReadText(image);
        const std::string head = key + "=";
        std::size_t at = text.rfind(head, 0) == 0 ? 0 : text.find("\n" + head);
        if (at == std::string::npos)
            return;
        if (text[at] == '\n')
            ++at;
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos)
            return;
        text.replace(at, end + 2 - at, value ? head + *value + "\r\n" : std::string());
        WriteFile(image, text);
    }
    // Pads the image far beyond any real one (6 MB) with keys of no register:
    // reading it takes far longer than a link's budget for a request.
    void PadImage()
    {
        std::string text = ReadText(image);
        std::string padding;
        for (unsigned reg = 100000; padding.size() < (6u << 20); ++reg)
            padding += std::to_string(reg) + "=12345\r\n";
        text.insert(text.find("CheckSum="), padding);
        WriteFile(image, text);
    }
    std::string Register(const char* name, int offset = 0)
    {
        return std::to_string(objects->PmParamsDescription.GetParamByName(name)->address + offset);
    }

    void Grab(const char* file)
    {
        QApplication::processEvents();
        QImage shot = Main().grab().toImage();
        if (const char* dir = std::getenv("KANTRELO_SHOTS_DIR"))
            shot.save(QString::fromUtf8(dir) + "/" + file);
    }

    std::filesystem::path image = folder / "device.mbr";
    std::vector<FileDialogRequest> asked;
};

TEST_F(FileMode, EntryShowsTheImageAndASaveRewritesItWithAMatchingCheckSum)
{
    Start();
    Main().MenuFile->Click();
    ASSERT_EQ(Mode(), WorkMode::File);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].defaultExt, "mbr");
    EXPECT_NE(asked[0].filter.find("*.mbr"), std::string::npos);
    EXPECT_EQ(Main().StatusBar1->PanelText(1), "Работа с файлом конфигурации");
    EXPECT_EQ(Main().StatusBar1->PanelText(2), image.string());
    EXPECT_TRUE(Main().MenuFile->Checked());
    EXPECT_FALSE(Main().TimerPoll->Enabled());
    EXPECT_TRUE(Journalled("Чтение конфигурации из файла " + image.string()));
    const std::string text = ReadText(image);
    const std::size_t stampKey = text.find("DateTime=");
    ASSERT_NE(stampKey, std::string::npos);
    const std::size_t stampAt = stampKey + std::string("DateTime=").size();
    const std::string stamp = text.substr(stampAt, text.find_first_of("\r\n", stampAt) - stampAt);
    EXPECT_TRUE(Journalled("Дата последнего изменения в файле конфигурации: " + stamp));
    EXPECT_EQ(objects->PmParamsStorage.GetValue("FlowDamping").AsFloat(), 1.5f);
    EXPECT_EQ(objects->PmParamsStorage.GetTime(kAccessKeyParam), 0.0);

    // "Файл" again does nothing, not even the dialog.
    Main().MenuFile->Click();
    EXPECT_EQ(asked.size(), 1u);

    const int page = PageIndexOf("PageSystem");
    ClickPage(page);
    ASSERT_TRUE(SpinUntil([&] { return ActivePage() == page; }));
    Main().Sheets.As<TEdit>("EditFlowDampingH")->SetText("2,5");
    Main().ButtonSave->Click();
    ASSERT_TRUE(SpinUntil([&] { return Journalled("FlowDamping - Новые значения успешно записаны в файл конфигурации."); }));
    ASSERT_TRUE(SpinUntil([&] { return objects->PmParamsStorage.GetValue("FlowDamping").AsFloat() == 2.5f; }));
    // The page is read back from the image.
    ASSERT_TRUE(SpinUntil([&] { return Caption("LabelFlowDampingH") == "2,500"; }));
    EXPECT_TRUE(CheckSumMatches(image));
    const auto regs = UserRegs(image);
    EXPECT_EQ(regs.at(Register("FlowDamping")) | regs.at(Register("FlowDamping", 1)) << 16,
              tRawValue::FromFloat(2.5f).word);
    const auto key = regs.find(Register(kAccessKeyParam));
    EXPECT_TRUE(key == regs.end() || key->second == 0);
    Grab("filemode-ru.png");

    // Off line drops the image; the worker has nothing left to serve from.
    Main().MenuOffline->Click();
    EXPECT_EQ(Mode(), WorkMode::Offline);
    EXPECT_EQ(Main().ComThread()->GetDeviceImage(), nullptr);
    EXPECT_EQ(Main().StatusBar1->PanelText(2), "");
}

// Each damaged image ends off line with line 125, the store left empty; the
// missing or bad register is named in a box, a wrong sum only in the journal.
TEST_F(FileMode, DamagedImagesAreRefusedWithTheirReport)
{
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string box; // empty: none
    };
    const std::vector<Case> cases = {
        {"check sum changed",
         [this] { EditImage("CheckSum", std::to_string((UserRegs(image).at("CheckSum") + 1) % 65536)); },
         ""},
        {"check sum above 16 bits",
         [this] { EditImage("CheckSum", std::to_string(UserRegs(image).at("CheckSum") + 65536)); }, ""},
        {"register removed", [this] { EditImage(Register("UnitMassFlow"), std::nullopt); },
         "Parameter not found in the file!"},
        {"both of a pair removed",
         [this] {
             EditImage(Register("FlowDamping"), std::nullopt);
             EditImage(Register("FlowDamping", 1), std::nullopt);
         },
         "Parameter not found in the file!"},
        {"half of a pair removed", [this] { EditImage(Register("FlowDamping", 1), std::nullopt); },
         "Incorrected parameter value in the file!"},
        {"register of minus one", [this] { EditImage(Register("UnitMassFlow"), "-1"); },
         "Incorrected parameter value in the file!"},
    };
    Start();
    objects->PmParamsDescription.LoadDescription(10); // the register names, before any entry
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim->SaveImage(image);
        c.damage();
        Shown();
        Main().ListBoxLog->ClearItems();
        Main().MenuFile->Click();
        EXPECT_EQ(Mode(), WorkMode::Offline);
        EXPECT_TRUE(Journalled("Ошибка контрольной суммы"));
        EXPECT_TRUE(Journalled("Расходомер/файл отключен"));
        EXPECT_EQ(objects->PmParamsStorage.GetTime("FlowDamping"), 0.0);
        EXPECT_EQ(Main().ComThread()->GetDeviceImage(), nullptr);
        EXPECT_EQ(ActivePage(), 0);
        const auto shown = Shown();
        if (c.box.empty()) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, c.box);
            EXPECT_TRUE(shown[0].flags & MB_ICONWARNING);
        }
    }
}

// An image still being copied: its stamp never settles, and it changes in the
// middle of the entry. The entry reads it once, enters on the values it read,
// and tells once that the file changed meanwhile.
TEST_F(FileMode, AnImageStillChangingIsReadOnceAndItsChangeIsTold)
{
    KeepChangingStamp(image);
    Start();
    HookedJournal journal(*Main().ListBoxLog, "Расходомер в режиме карты Modbus 'Таврин'", [this] {
        std::ofstream(image, std::ios::binary | std::ios::app) << "Copy=1\r\n";
        KeepChangingStamp(image);
    });
    FileOpenCounter counter(image);
    Main().MenuFile->Click();
    ASSERT_EQ(Mode(), WorkMode::File);
    ASSERT_TRUE(SpinUntil([&] { return IsPlanIdle(&objects->OperationPlan) && !Main().TimerOp->Enabled(); }));
    EXPECT_EQ(counter.Opens(), 2) << "the entry's one read and the copy's append";
    EXPECT_EQ(objects->PmParamsStorage.GetValue("FlowDamping").AsFloat(), 1.5f);
    const std::string told = "Файл конфигурации изменился во время работы с ним, показаны значения, прочитанные до "
                             "изменения: " + image.string();
    ASSERT_TRUE(SpinUntil([&] { return Journalled(told); }));
    const auto lines = Journal();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.find(told) != std::string::npos; }),
              1);
    EXPECT_FALSE(Journalled("Не удалось"));
}

// A sound image far beyond any real one (keys of no register pad it to 6 MB)
// enters without journalling a failure that did not happen: the entry reads
// it before the identification's first request, so no request waits for the
// read, even with a short answer time-out.
TEST_F(FileMode, ABigSoundImageEntersWithoutAFalseFailure)
{
    PadImage();
    IniFile(folder / "Kantrelo.ini").WriteString("ComPort", "AnsDelay", "200"); // a request may take 0.7 s
    Start();
    Main().MenuFile->Click();
    EXPECT_EQ(Mode(), WorkMode::File);
    EXPECT_FALSE(Journalled("Не удалось")) << Journal().back();
    EXPECT_FALSE(Journalled("Порядок байт вещественных параметров выбран по умолчанию"));
    EXPECT_EQ(objects->PmParamsStorage.GetValue("FlowDamping").AsFloat(), 1.5f);
}

// After the entry, a copy keeps appending to a big image. Reading a page whose
// output mode picks it (two runs) reads the file once, with no time-out however
// short the link's budget, and tells once that the file changed; so does
// another page. A save meanwhile would lose what the copy appends: it is
// refused and told, nothing written. Once the copy is done, a save writes,
// and it and the page read back after it read the file once.
TEST_F(FileMode, LaterOperationsReadAChangingBigImageOnce)
{
    sim->SetValue("FS2_Mode", 2);
    sim->SaveImage(image);
    PadImage();
    IniFile(folder / "Kantrelo.ini").WriteString("ComPort", "AnsDelay", "20");
    Start();
    Main().MenuFile->Click();
    ASSERT_EQ(Mode(), WorkMode::File);
    const auto operationDone = [&] { return IsPlanIdle(&objects->OperationPlan) && !Main().TimerOp->Enabled(); };
    ASSERT_TRUE(SpinUntil(operationDone));
    std::ofstream copy(image, std::ios::binary | std::ios::app); // opened before the opens are counted
    std::jthread copying([&copy](const std::stop_token& stop) {
        for (unsigned key = 0; !stop.stop_requested(); ++key) {
            copy << "Copy" << key << "=1\r\n" << std::flush;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    FileOpenCounter counter(image);
    const auto readPage = [&](int node, int page) {
        Main().PageControl1->SetActivePageIndex(3);
        ClickPage(node);
        EXPECT_TRUE(SpinUntil([&] { return ActivePage() == page && operationDone(); }, 120000)) << ActivePage();
        EXPECT_EQ(counter.Opens(), 1);
    };
    readPage(21, 22);
    const int system = PageIndexOf("PageSystem");
    readPage(system, system);
    const std::string told = "Файл конфигурации изменился во время работы с ним, показаны значения, прочитанные до "
                             "изменения: " + image.string();
    const auto lines = Journal();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.find(told) != std::string::npos; }),
              1);

    const auto before = UserRegs(image);
    Main().Sheets.As<TEdit>("EditFlowDampingH")->SetText("2,5");
    Main().ButtonSave->Click();
    ASSERT_TRUE(SpinUntil(operationDone, 120000));
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Файл конфигурации изменился после чтения, новые значения в него не записаны: " +
                                 image.string());
    EXPECT_TRUE(Journalled("Файл конфигурации изменился после чтения, новые значения в него не записаны: " +
                           image.string()));
    EXPECT_FALSE(Journalled("Нет ответа от расходомера"));
    EXPECT_EQ(objects->PmParamsStorage.GetValue("FlowDamping").AsFloat(), 1.5f);
    copying.request_stop();
    copying.join();
    EXPECT_EQ(UserRegs(image), before);

    counter.Opens();
    Main().Sheets.As<TEdit>("EditFlowDampingH")->SetText("3,5");
    Main().ButtonSave->Click();
    ASSERT_TRUE(SpinUntil([&] { return Journalled("FlowDamping - Новые значения успешно записаны в файл конфигурации."); },
                          120000));
    ASSERT_TRUE(SpinUntil([&] { return operationDone() && Caption("LabelFlowDampingH") == "3,500"; }, 120000));
    EXPECT_EQ(counter.Opens(), 1);
    EXPECT_EQ(objects->PmParamsStorage.GetValue("FlowDamping").AsFloat(), 3.5f);
    const auto after = UserRegs(image);
    const std::string low = Register("FlowDamping"), high = Register("FlowDamping", 1);
    EXPECT_EQ(after.at(low) | after.at(high) << 16, tRawValue::FromFloat(3.5f).word);
    const long moved = after.at(low) + after.at(high) - before.at(low) - before.at(high);
    EXPECT_EQ(after.at("CheckSum"), ((before.at("CheckSum") + moved) % 65536 + 65536) % 65536);
    EXPECT_NE(ReadText(image).find("Copy"), std::string::npos) << "what the copy appended stays";
    EXPECT_FALSE(Journalled("Превышен интервал ожидания"));
    EXPECT_TRUE(Shown().empty());

    // The save is over: the next read sees what the file holds now.
    sim->SetFloat("FlowDamping", 4.5f);
    sim->SaveImage(image);
    counter.Opens(); // the test's own write
    readPage(system, system);
    EXPECT_EQ(Caption("LabelFlowDampingH"), "4,500");
}

// A save answers to the state of the file its page was read from. Another
// program's change to another register stays and the save goes in; a change
// to the register saved, an image no longer sound, or one of another device
// refuses the save: a box and one journal line with text 3308 (no "no answer"
// line), nothing written, and the page read again shows what the file holds.
TEST_F(FileMode, ASaveAnswersToTheStateItsPageWasReadFrom)
{
    Start();
    Main().MenuFile->Click();
    ASSERT_EQ(Mode(), WorkMode::File);
    const int system = PageIndexOf("PageSystem");
    ClickPage(system);
    const auto operationDone = [&] { return IsPlanIdle(&objects->OperationPlan) && !Main().TimerOp->Enabled(); };
    ASSERT_TRUE(SpinUntil([&] { return ActivePage() == system && operationDone(); }));
    const std::string other = Register("ExtPres_SlaveExpDeviceType");
    const auto save = [&](const char* text) {
        Shown();
        Main().Sheets.As<TEdit>("EditFlowDampingH")->SetText(text);
        Main().ButtonSave->Click();
        EXPECT_TRUE(SpinUntil(operationDone));
    };

    // Another register: kept, and the save goes in beside it.
    sim->SetValue("ExtPres_SlaveExpDeviceType", 3);
    sim->SaveImage(image);
    save("2,5");
    ASSERT_TRUE(SpinUntil([&] { return operationDone() && Caption("LabelFlowDampingH") == "2,500"; }));
    EXPECT_TRUE(Journalled("FlowDamping - Новые значения успешно записаны в файл конфигурации."));
    EXPECT_EQ(UserRegs(image).at(other), 3);
    EXPECT_TRUE(CheckSumMatches(image));

    const std::string refused = "Файл конфигурации изменился после чтения, новые значения в него не записаны: " +
                                image.string();
    struct Case {
        const char* change;
        std::function<void()> make;
        const char* shownAfter; // the page read again
    };
    const Case cases[] = {
        {"the register saved", [&] { sim->SetFloat("FlowDamping", 4.5f); sim->SaveImage(image); }, "4,500"},
        {"no longer a sound image", [&] { EditImage(other, "4"); }, "4,500"},
        {"another device's image",
         [&] {
             sim->SetValue("SerialNumberDevice", 815);
             sim->SaveImage(image);
         },
         "4,500"},
    };
    int told = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.make();
        const std::string theirs = ReadText(image);
        save("3,5");
        ASSERT_TRUE(SpinUntil([&] { return operationDone() && Caption("LabelFlowDampingH") == c.shownAfter; }));
        EXPECT_EQ(ReadText(image), theirs);
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, refused);
        const auto lines = Journal();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.find(refused) != std::string::npos; }),
                  ++told);
        EXPECT_FALSE(Journalled("Нет ответа от расходомера"));
        EXPECT_EQ(Mode(), WorkMode::File);
        EXPECT_EQ(objects->PmParamsStorage.GetValue("FlowDamping").AsFloat(), 4.5f);
    }
}

// A user who reads a box for a while: meanwhile no link time passes.
class SlowBoxReader : public ScriptedDialogService {
public:
    SlowBoxReader() : before_(Dialogs()) { SetDialogService(this); }
    ~SlowBoxReader() override { SetDialogService(&before_); }
    SlowBoxReader(const SlowBoxReader&) = delete;
    SlowBoxReader& operator=(const SlowBoxReader&) = delete;

    int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override
    {
        std::this_thread::sleep_for(std::chrono::seconds(1)); // far past a 20 ms link's budget
        return ScriptedDialogService::MessageBox(text, caption, flags);
    }

private:
    IDialogService& before_;
};

// "Отдельные параметры" writes FlowDamping after another program changed it
// in the file. As for a page save: the box, the file left as the other
// program made it, one journal line with text 3308 and no other reason (no
// failed read of the file, no time-out, however long the box is read), and the
// page shows what the file holds now. The next write goes in.
TEST_F(FileMode, TheSingleParameterPagesWriteToAChangedFileIsRefusedAsASaveIs)
{
    sim->SetFloat("FlowDamping", 2.0f);
    sim->SaveImage(image);
    IniFile(folder / "Kantrelo.ini").WriteString("ComPort", "AnsDelay", "20");
    Start();
    Main().MenuFile->Click();
    ASSERT_EQ(Mode(), WorkMode::File);
    const int corio = PageIndexOf("PageCorio");
    ClickPage(corio);
    const auto operationDone = [&] { return IsPlanIdle(&objects->OperationPlan) && !Main().TimerOp->Enabled(); };
    ASSERT_TRUE(SpinUntil([&] { return ActivePage() == corio && operationDone(); }));
    const auto find = [&](const char* name) { return FindComponent(&Main(), name); };
    auto* tree = dynamic_cast<TTreeView*>(find("TreeAllRegsCorio"));
    ASSERT_NE(tree, nullptr);
    for (int i = 0; i < tree->Count(); ++i)
        if (tree->Item(i)->Text() == "FlowDamping")
            tree->SetSelected(tree->Item(i)); // the change event reads it
    auto* value = dynamic_cast<TEdit*>(find("EditValueCorio"));
    auto* decoded = dynamic_cast<TLabel*>(find("LabelStringCorio"));
    auto* result = dynamic_cast<TLabel*>(find("LabelResultCorio"));
    ASSERT_TRUE(value && decoded && result);
    ASSERT_EQ(decoded->Caption(), "2,000");

    sim->SetFloat("FlowDamping", 3.0f); // another program
    sim->SaveImage(image);
    const std::string theirs = ReadText(image);
    Shown();
    {
        SlowBoxReader user;
        value->SetText("2,5");
        dynamic_cast<TButton&>(*find("ButtonWriteCorio")).Click();
        const auto shown = user.TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "Файл конфигурации изменился после чтения, новые значения в него не записаны: " +
                                     image.string());
    }
    EXPECT_TRUE(operationDone());
    EXPECT_EQ(ReadText(image), theirs);
    const std::string refused = "Файл конфигурации изменился после чтения, новые значения в него не записаны: " +
                                image.string();
    const auto lines = Journal();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.find(refused) != std::string::npos; }),
              1)
        << ::testing::PrintToString(lines);
    for (const char* other : {"Не найден узел с данными", "Превышен интервал ожидания", "FlowDamping - "}) {
        EXPECT_FALSE(Journalled(other)) << other;
        EXPECT_EQ(result->Caption().find(other), std::string::npos) << result->Caption();
    }
    EXPECT_NE(result->Caption().find("FlowDamping : " + refused), std::string::npos) << result->Caption();
    EXPECT_EQ(decoded->Caption(), "3,000");
    EXPECT_EQ(value->Text(), "3,000");
    EXPECT_EQ(objects->PmParamsStorage.GetValue("FlowDamping").AsFloat(), 3.0f);
    Grab("filemode-register-refused.png");

    // The page now shows the file as it is: a write from it goes in.
    value->SetText("2,5");
    dynamic_cast<TButton&>(*find("ButtonWriteCorio")).Click();
    EXPECT_NE(result->Caption().find("FlowDamping : Новые значения успешно записаны в файл конфигурации."),
              std::string::npos)
        << result->Caption();
    const auto regs = UserRegs(image);
    EXPECT_EQ(regs.at(Register("FlowDamping")) | regs.at(Register("FlowDamping", 1)) << 16,
              tRawValue::FromFloat(2.5f).word);
    EXPECT_TRUE(CheckSumMatches(image));
    EXPECT_TRUE(Shown().empty());
}

// A service command written into a file that became another device's image
// since its page was read: the refusal is told, not a link failure whose
// result is unknown, and nothing goes into the file. The factory zero point,
// which closes the protected access after a failure, tells it too.
TEST_F(FileMode, AServiceCommandRefusedByAChangedFileTellsTheRefusal)
{
    Start();
    // Copying to the hidden set is the factory's: level 3 may not write it.
    struct FactoryLevel {
        FactoryLevel() { AccessLevel = 1; }
        ~FactoryLevel() { AccessLevel = kBuildAccessLevel; }
    } factory;
    Main().MenuFile->Click();
    ASSERT_EQ(Mode(), WorkMode::File);
    const int page = PageIndexOf("PageSystem"); // the button works from any page
    ClickPage(page);
    const auto operationDone = [&] { return IsPlanIdle(&objects->OperationPlan) && !Main().TimerOp->Enabled(); };
    ASSERT_TRUE(SpinUntil([&] { return ActivePage() == page && operationDone(); }));
    const std::string refused = "Файл конфигурации изменился после чтения, новые значения в него не записаны: " +
                                image.string();
    int serial = 815;
    for (const char* button : {"ButtonCurCopyToHid", "SaveFactoryZeroPointBtn"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(SpinUntil(operationDone));
        sim->SetValue("SerialNumberDevice", serial++);
        sim->SaveImage(image);
        const std::string theirs = ReadText(image);
        Shown();
        Main().ListBoxLog->ClearItems();
        Main().Sheets.As<TButton>(button)->Click();
        ASSERT_TRUE(SpinUntil(operationDone));
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, refused);
        EXPECT_EQ(ReadText(image), theirs);
        const auto lines = Journal();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.find(refused) != std::string::npos; }),
                  1)
            << ::testing::PrintToString(lines);
        EXPECT_FALSE(Journalled("Ошибка связи")) << ::testing::PrintToString(lines);
        EXPECT_FALSE(Journalled("Превышен интервал ожидания"));
    }
}

// A file that was within the bound when chosen but has grown past it when the
// entry reads it is refused with the same reason as at the choice.
TEST_F(FileMode, AnImageGrownPastTheBoundByTheEntryIsRefusedWithItsReason)
{
    Start();
    HookedJournal journal(*Main().ListBoxLog, "Чтение конфигурации из файла ",
                          [this] { std::filesystem::resize_file(image, kMaxImageFileBytes + 1); });
    Main().MenuFile->Click();
    EXPECT_EQ(Mode(), WorkMode::Offline);
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Файл больше 64 МБ, он не может быть образом прибора: " + image.string());
    EXPECT_FALSE(Journalled("Не удалось прочитать режим карты Modbus!"));
    EXPECT_EQ(Main().ComThread()->GetDeviceImage(), nullptr);
}

// On line, choosing an image first says the flowmeter is disconnected, then
// closes the port; once, not again after the port.
TEST_F(FileMode, EntryFromOnLineJournalsTheDisconnectBeforeThePortCloses)
{
    Start();
    Connect();
    Main().ListBoxLog->ClearItems();
    Main().MenuFile->Click();
    ASSERT_EQ(Mode(), WorkMode::File);
    const auto lines = Journal();
    const int offline = JournalIndex("Расходомер/файл отключен");
    const int port = JournalIndex("Закрыт порт " + sim->SlavePath());
    ASSERT_GE(offline, 0);
    EXPECT_LT(offline, port);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("Расходомер/файл отключен") != std::string::npos; }),
              1);
    EXPECT_EQ(Main().StatusBar1->PanelText(1), "Работа с файлом конфигурации");
}

// A file has no exchange and no poll: the "Обмен" box starts over from the
// last on-line session's red losses, and the charts stop asking for points,
// keeping those they have.
TEST_F(FileMode, EntryFromOnLineStartsTheCountsOverAndEndsTheChartPoll)
{
    Start();
    Connect();
    ChartsPage* charts = &Main().Features().Charts();
    charts->EnsureBuilt();
    charts->CheckBoxPollCharts->SetChecked(true);
    ASSERT_TRUE(SpinUntil([&] { return charts->TrendCharts[0]->Series(0)->Count() > 0; }));
    Main().ComThread()->Counters().failedRequests.store(Main().ComThread()->Counters().failedRequests.load() + 3);
    Main().ShowPollStatistics();
    const QColor windowText = QApplication::palette(Main().LabelLost).color(QPalette::WindowText);
    ASSERT_NE(Main().LabelLost->palette().color(QPalette::WindowText), windowText);

    Main().MenuFile->Click();
    ASSERT_EQ(Mode(), WorkMode::File);
    EXPECT_EQ(Main().LabelGot->Caption(), "0");
    EXPECT_EQ(Main().LabelLost->Caption(), "0");
    EXPECT_EQ(Main().LabelLost->palette().color(QPalette::WindowText), windowText);
    EXPECT_FALSE(charts->CheckBoxPollCharts->Checked());
    EXPECT_FALSE(charts->PollChartsChecked());
    EXPECT_GT(charts->TrendCharts[0]->Series(0)->Count(), 0);
}

// A device, a FIFO with no writer or a file far beyond any image is refused
// with a box before anything changes: the image in use stays, and so does off line.
TEST_F(FileMode, FilesThatCannotBeImagesAreRefusedAndNothingChanges)
{
    const std::filesystem::path fifo = folder / "fifo.mbr";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path huge = folder / "huge.mbr";
    std::filesystem::copy_file(image, huge);
    std::filesystem::resize_file(huge, (64u << 20) + 1);
    const std::string notRegular = "Это не обычный файл, он не может быть образом прибора: ";
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {"/dev/zero", notRegular + "/dev/zero"},
        {fifo, notRegular + fifo.string()},
        {huge, "Файл больше 64 МБ, он не может быть образом прибора: " + huge.string()},
    };
    Start();
    for (const auto& [file, text] : cases) {
        SCOPED_TRACE(file.string());
        AnswerDialogWith(file);
        Main().MenuFile->Click();
        EXPECT_EQ(Mode(), WorkMode::Offline);
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, text);
        EXPECT_FALSE(Journalled("Чтение конфигурации из файла"));
    }
    AnswerDialogWith(image);
    Main().MenuFile->Click();
    ASSERT_EQ(Mode(), WorkMode::File);
    for (const auto& [file, text] : cases) {
        SCOPED_TRACE(file.string());
        AnswerDialogWith(file);
        Main().MenuChooseFile->Click();
        EXPECT_EQ(Mode(), WorkMode::File);
        EXPECT_EQ(Main().ComThread()->GetDeviceImage()->FileName(), image);
        EXPECT_EQ(Main().StatusBar1->PanelText(2), image.string());
        EXPECT_EQ(objects->PmParamsStorage.GetValue("FlowDamping").AsFloat(), 1.5f);
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, text);
    }
}

TEST_F(FileMode, ChoosingAnotherFileReplacesTheImageAndOnLineLeavesIt)
{
    const std::filesystem::path other = folder / "other.mbr";
    sim->SetFloat("FlowDamping", 3.0f);
    sim->SaveImage(other);
    sim->SetFloat("FlowDamping", 1.5f);
    Start();
    Main().MenuFile->Click();
    ASSERT_EQ(Mode(), WorkMode::File);
    Main().ListBoxLog->ClearItems();

    AnswerDialogWith(other);
    Main().MenuChooseFile->Click();
    ASSERT_EQ(Mode(), WorkMode::File);
    EXPECT_EQ(Main().ComThread()->GetDeviceImage()->FileName(), other);
    EXPECT_EQ(Main().StatusBar1->PanelText(2), other.string());
    EXPECT_EQ(objects->PmParamsStorage.GetValue("FlowDamping").AsFloat(), 3.0f);
    EXPECT_FALSE(Journalled("Расходомер/файл отключен"));

    Connect();
    EXPECT_EQ(Mode(), WorkMode::Online);
    EXPECT_EQ(Main().ComThread()->GetDeviceImage(), nullptr);
    EXPECT_EQ(Main().StatusBar1->PanelText(2), "");
    EXPECT_NE(objects->PmParamsStorage.GetValue("FlowDamping").AsFloat(), 3.0f); // the image's values are gone
}

// The language switch in file mode and on line keeps the mode, its panels and
// what the pages show; the pages read the same values again in English.
TEST_F(FileMode, EnglishKeepsTheModeAndTheValuesShown)
{
    CopyLanguageModule();
    Start();
    const int page = PageIndexOf("PageSystem");
    const auto openPage = [&] {
        ClickPage(page);
        return SpinUntil([&] { return ActivePage() == page && !Main().TimerOp->Enabled(); });
    };
    Main().MenuFile->Click();
    ASSERT_TRUE(openPage());
    const std::string damping = Caption("LabelFlowDampingH");
    EXPECT_EQ(damping, "1,500");
    Main().MenuEnglish->Click();
    EXPECT_EQ(Mode(), WorkMode::File);
    EXPECT_TRUE(Main().MenuFile->Checked());
    EXPECT_EQ(Main().StatusBar1->PanelText(1), "Working with a configuration file");
    EXPECT_EQ(Main().StatusBar1->PanelText(2), image.string());
    EXPECT_EQ(objects->PmParamsStorage.GetValue("FlowDamping").AsFloat(), 1.5f);
    ASSERT_TRUE(openPage());
    EXPECT_EQ(Caption("LabelFlowDampingH"), damping);
    Grab("filemode-en.png");
    Main().MenuRussian->Click();
    EXPECT_EQ(Main().StatusBar1->PanelText(1), "Работа с файлом конфигурации");

    Connect();
    ASSERT_TRUE(openPage());
    Main().MenuEnglish->Click();
    EXPECT_EQ(Mode(), WorkMode::Online);
    EXPECT_TRUE(Main().MenuOnline->Checked());
    EXPECT_EQ(Main().StatusBar1->PanelText(1), "Flowmeter connected");
    EXPECT_EQ(Main().StatusBar1->PanelText(0), sim->SlavePath());
    EXPECT_TRUE(Main().TimerPoll->Enabled());
    ASSERT_TRUE(openPage());
    EXPECT_EQ(Caption("LabelFlowDampingH"), damping);
    Grab("online-en.png");
}

} // namespace

namespace {
// "Настройки связи..." on line or in file mode asks to go off line first: No
// leaves the mode as it was, Yes goes off line and then opens the link form.
TEST_F(FileMode, LinkSettingsAskToGoOffLineFirst)
{
    Start();
    int opened = 0;
    SetModalRunner([&](TForm&) {
        ++opened;
        EXPECT_EQ(Mode(), WorkMode::Offline);
        return 1;
    });
    auto& dialogs = ScriptedDialogs();
    for (WorkMode mode : {WorkMode::Online, WorkMode::File}) {
        SCOPED_TRACE(mode == WorkMode::File ? "file mode" : "on line");
        for (int answer : {IDNO, IDYES}) {
            if (mode == WorkMode::File)
                Main().MenuFile->Click();
            else
                Connect();
            ASSERT_EQ(Mode(), mode);
            dialogs.TakeShown();
            opened = 0;
            dialogs.QueueAnswer(answer);
            Main().N15->Click();
            const auto shown = dialogs.TakeShown();
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown[0].text, "Необходимо перевести программу в режим оффлайн\nСделать это сейчас?");
            EXPECT_EQ(shown[0].flags & 0xF, static_cast<unsigned>(MB_YESNO));
            EXPECT_EQ(opened, answer == IDYES ? 1 : 0);
            EXPECT_EQ(Mode(), answer == IDYES ? WorkMode::Offline : mode);
            if (answer == IDNO && mode == WorkMode::Online) {
                EXPECT_TRUE(Main().TimerPoll->Enabled());
            }
            Main().MenuOfflineClick(nullptr);
        }
    }
    SetModalRunner(nullptr);
}
} // namespace

