// The register dump form from the main menu, against the simulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "app/RegDumpForm.h"
#include "app/SetupComForm.h"
#include "comm/ProgramObjects.h"
#include "gui/DumpFormsFixture.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "services/ImageFiles.h"
#include "support/CrLfLines.h"
#include "support/ScriptedDialogs.h"

namespace {

// Binary mode keeps the CR LF pairs that the layout check splits on. A file that does not open
// gives an empty string, which then fails the line count.
std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

using RegDumpForm = DumpFormsTest;

// Full round trip: read into a file, change two parameters on the device, write the same file
// back. Values are captured while the form is open and checked after it closes.
TEST_F(RegDumpForm, ReadsEachSectionOnceSavesTheImageAndWritesItBack)
{
    StartQuietDevice();
    ASSERT_TRUE(Main().TimerPoll->Enabled());
    const auto file = folder.Path() / "dump.mbr";
    AnswerFileDialogs(file);
    bool paused = false, startsLocked = false;
    std::string readStatus, writeStatus, cancelDuringRun;
    std::size_t reads = 0, requests = 0;
    const float flowBefore = sim->GetFloat("FlowDamping");
    const std::uint32_t unitBefore = sim->GetValue("UnitMassFlow");

    WithFormOpen(&TForm1::MenuRegDumpClick, [&] {
        paused = TimersAllOff() && IsPlanIdle(&objects->OperationPlan) && IsPlanIdle(&objects->PollPlan);
        // Reset with the form already open, so that the counts below belong to the read run alone.
        sim->ResetCounters();
        FormRegDump->ButtonFmToFile->Click();
        // Taken straight after the click, before events are handled: the buttons have to be locked
        // by the click itself, not by the first reply.
        startsLocked = !FormRegDump->ButtonFmToFile->Enabled() && !FormRegDump->ButtonFileToFm->Enabled();
        cancelDuringRun = FormRegDump->ButtonCancel->Caption();
        // A failed ASSERT inside the lambda returns from the lambda only; the checks after
        // WithFormOpen still run.
        ASSERT_TRUE(RunEnds(*FormRegDump));
        readStatus = FormRegDump->LabelStatus->Caption();
        // Function 3 is the Modbus read of holding registers. Comparing it with the total further
        // down shows that the run sent nothing but reads.
        reads = RequestsOf(3);
        requests = sim->Requests().size();

        // Without a difference between device and image, a write that did nothing would pass the
        // checks at the end.
        sim->SetFloat("FlowDamping", flowBefore + 1.25f);
        objects->PmParamsStorage.SetFloatValue("FlowDamping", flowBefore + 1.25f); // as a later read would show it
        // Picks a unit that is sure to differ: 2 when it was 1, otherwise 1.
        sim->SetValue("UnitMassFlow", unitBefore == 1 ? 2 : 1);
        FormRegDump->ButtonFileToFm->Click();
        ASSERT_TRUE(RunEnds(*FormRegDump));
        writeStatus = FormRegDump->LabelStatus->Caption();
    });

    EXPECT_TRUE(paused) << "all four timers off and both plans idle while the form is open";
    EXPECT_TRUE(startsLocked);
    EXPECT_EQ(cancelDuringRun, "Прервать");
    EXPECT_EQ(reads, 28u);
    EXPECT_EQ(requests, 28u);
    EXPECT_EQ(readStatus, "Выполнено");
    // One question for the save and one for the open, both answered with the same path, so the
    // write uses the file just read.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[0].save);
    // The name carries the low 16 bits of the serial number: 70000 would appear as 4464.
    const std::string serial = std::to_string(sim->GetValue("SerialNumberDevice") & 0xFFFF);
    EXPECT_EQ(asked[0].fileName, "№" + serial + "_" + FormatDateTime("dd.mm.yyyy", DateTime::Now()) + ".mbr");
    EXPECT_NE(asked[0].filter.find("*.mbr"), std::string::npos);

    // The layout: the section, 1061 register lines in ascending order, the sum, the date.
    const auto lines = CrLfLines(ReadBytes(file));
    ASSERT_EQ(lines.size(), 1061u + 4u);
    EXPECT_EQ(lines[0], "[UserRegs]");
    unsigned sum = 0;
    long previous = -1;
    for (std::size_t i = 1; i <= 1061; ++i) {
        const auto eq = lines[i].find('=');
        ASSERT_NE(eq, std::string::npos) << lines[i];
        const long reg = std::stol(lines[i].substr(0, eq));
        // Strictly greater, so a repeated register fails as well as one out of order; starting
        // from -1 lets register 0 pass.
        EXPECT_GT(reg, previous) << lines[i];
        previous = reg;
        // The values are summed, not the register numbers. Even 1061 values of 65535 make
        // 69532635, which fits in 32 bits, so one reduction modulo 65536 at the end is enough.
        sum += static_cast<unsigned>(std::stoul(lines[i].substr(eq + 1)));
    }
    EXPECT_EQ(lines[1062], "CheckSum=" + std::to_string(sum % 65536));
    EXPECT_EQ(lines[1063], "[Config]");
    EXPECT_EQ(lines[1064].rfind("DateTime=", 0), 0u);

    // Writing it back restored what the device had, and the store shows it.
    EXPECT_EQ(writeStatus, "Выполнено");
    // Exact equality is right for a float here: the image carries its bits in two registers, with
    // no rounding through decimal text.
    EXPECT_EQ(sim->GetFloat("FlowDamping"), flowBefore);
    EXPECT_EQ(sim->GetValue("UnitMassFlow"), unitBefore);
    EXPECT_EQ(objects->PmParamsStorage.GetValue("FlowDamping").AsFloat(), flowBefore);
    EXPECT_TRUE(Shown().empty());

    // The timers run again as they were: polling resumes.
    EXPECT_TRUE(Main().TimerPoll->Enabled());
    // Cleared after the form has closed, so a read seen from here on can only come from resumed
    // polling.
    sim->ResetCounters();
    EXPECT_TRUE(SpinUntil([&] { return RequestsOf(3) > 0; }));
}

// An image that fails its checks sends nothing and changes nothing.
TEST_F(RegDumpForm, RefusedImagesAreToldAndChangeNothing)
{
    StartQuietDevice();
    const tParam* damping = objects->PmParamsDescription.GetParamByName("FlowDamping");
    ASSERT_NE(damping, nullptr);
    // A store apart from the program's own. Its 99 goes into the image, so a refused image that
    // leaked into the program's store would show up in the comparison with the stored value.
    TParametersStorage scratch{&objects->PmParamsDescription};
    scratch.SetFloatValue("FlowDamping", 99.0f);
    const std::string good = RegisterImageText(scratch, "01.01.2026 00:00:00");
    const std::string dampingLine = "\r\n" + std::to_string(damping->address + 1) + "=";

    struct Case {
        const char* what;
        // Takes the text by value, so each case damages its own copy and the good image stays
        // intact.
        std::function<std::string(std::string)> damage;
        std::string message, status;
    };
    const Case cases[] = {
        {"wrong sum",
         [](std::string text) {
             // The 9 is the length of "CheckSum=", so the digit lands in front of the number: 234
             // becomes 1234.
             const auto at = text.find("CheckSum=") + 9;
             text.insert(at, "1");
             return text;
         },
         "Ошибка контрольной суммы", "Ошибка контрольной суммы"},
        {"no sum",
         [](std::string text) {
             const auto at = text.find("CheckSum=");
             // The length runs through the line's own CR LF. With the line at 100 and its break at
             // 112, 14 characters go and no blank line is left behind.
             return text.erase(at, text.find("\r\n", at) + 2 - at);
         },
         "Ошибка контрольной суммы", "Ошибка контрольной суммы"},
        {"second register of a float missing",
         [&](std::string text) {
             const auto at = text.find(dampingLine) + 2;
             return text.erase(at, text.find("\r\n", at) + 2 - at);
         },
         "Parameter " + std::to_string(damping->address) + " is not found in file!", "Ошибка"},
    };
    const float stored = objects->PmParamsStorage.GetValue("FlowDamping").AsFloat();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = folder.Path() / "damaged.mbr";
        WriteFile(file, c.damage(good));
        AnswerFileDialogs(file);
        std::string status;
        bool idleAfter = false;
        WithFormOpen(&TForm1::MenuRegDumpClick, [&] {
            sim->ResetCounters();
            FormRegDump->ButtonFileToFm->Click();
            // There is no wait for a run to end: the refusal has to happen within the click.
            status = FormRegDump->LabelStatus->Caption();
            idleAfter = !FormRegDump->RunGoing() && FormRegDump->ButtonFileToFm->Enabled();
            SpinUntil([] { return false; }, 100); // no step goes out later either
        });
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.message);
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(idleAfter);
        // Function 16 is the Modbus write of multiple registers, so this says that no write
        // reached the device.
        EXPECT_EQ(RequestsOf(16), 0u);
        EXPECT_EQ(objects->PmParamsStorage.GetValue("FlowDamping").AsFloat(), stored);
    }
}

// After a complete read the save can still go wrong: a cancelled dialog is
// the user's choice ("done", under a full bar), an image that cannot be
// written is an error (an empty bar).
TEST_F(RegDumpForm, ReadRunEndsByWhatBecameOfTheImage)
{
    StartQuietDevice();
    struct Case {
        const char* what;
        // An empty optional stands for a cancelled dialog.
        std::optional<std::filesystem::path> answer;
        std::string status;
        std::size_t messages;
        bool fullBar;
    };
    const Case cases[] = {
        {"dialog cancelled", std::nullopt, "Выполнено", 0, true},
        {"folder missing", folder.Path() / "gone" / "dump.mbr", "Ошибка", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnswerFileDialogs(c.answer);
        std::string status;
        // Neither -1 can pass the checks below, so a run that ended before these were read is
        // noticed.
        int position = -1, maximum = -1;
        WithFormOpen(&TForm1::MenuRegDumpClick, [&] {
            FormRegDump->ButtonFmToFile->Click();
            ASSERT_TRUE(RunEnds(*FormRegDump));
            status = FormRegDump->LabelStatus->Caption();
            position = FormRegDump->ProgressBar->Position();
            maximum = FormRegDump->ProgressBar->Max();
        });
        EXPECT_EQ(status, c.status);
        // With a maximum of 0 a full bar and an empty one would look the same, and the next check
        // would prove nothing.
        EXPECT_GT(maximum, 0);
        EXPECT_EQ(position, c.fullBar ? maximum : 0);
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), c.messages);
        if (c.messages > 0) {
            // rfind with position 0 tests for a prefix; the rest of the message is left open.
            EXPECT_EQ(shown[0].text.rfind(LoadStr(40), 0), 0u) << shown[0].text;
            EXPECT_TRUE(Journalled(LoadStr(40)));
        }
    }
    // The failed save must not have created the missing folder on its way.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "gone"));
}

// The close comes right after the click with no event handling between, so it meets the run with
// its first step in flight. The form has to stay open until that step is answered.
TEST_F(RegDumpForm, ClosingDuringARunStopsAfterTheStepInFlight)
{
    StartQuietDevice();
    AnswerFileDialogs(folder.Path() / "never.mbr");
    bool stayedOpen = false;
    std::string status;
    std::size_t requests = 0;
    WithFormOpen(&TForm1::MenuRegDumpClick, [&] {
        sim->ResetCounters();
        FormRegDump->ButtonFmToFile->Click();
        FormRegDump->close(); // the title bar's button
        stayedOpen = FormRegDump->RunGoing();
        ASSERT_TRUE(RunEnds(*FormRegDump));
        status = FormRegDump->LabelStatus->Caption();
        requests = sim->Requests().size();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(status, "Прервано");
    // One request exactly: the step in flight is completed, and the next one is not sent.
    EXPECT_EQ(requests, 1u);
    EXPECT_EQ(FormRegDump->ModalResult(), mrOk);
    EXPECT_TRUE(asked.empty()) << "no file after an abort";
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "never.mbr"));
}

// An image write cut off part way leaves the device with the image up to some
// register: the journal says that the write stopped, after which register,
// and why.
TEST_F(RegDumpForm, AWriteCutOffJournalsAfterWhichRegisterItStopped)
{
    StartQuietDevice();
    const auto file = folder.Path() / "device.mbr";
    sim->SaveImage(file);
    const TParametersDescription& pm = objects->PmParamsDescription;
    // The writable parameter before `name`, whose write the device took last.
    const auto before = [&](const std::string& name) {
        const tParam* previous = nullptr;
        for (const tParam& p : pm) {
            if (p.name == name)
                return previous;
            if (IsParamWritable(p, 3))
                previous = &p;
        }
        // The cast gives both returns the same type; a bare nullptr would break the deduction of
        // the lambda's return type.
        return static_cast<const tParam*>(nullptr);
    };
    enum class Cut { Refused, Aborted, RefusedFirst };
    for (const Cut cut : {Cut::Refused, Cut::Aborted, Cut::RefusedFirst}) {
        SCOPED_TRACE(static_cast<int>(cut));
        AnswerFileDialogs(file);
        std::string status, reg, name;
        WithFormOpen(&TForm1::MenuRegDumpClick, [&] {
            // Injected before the click, so the very first write is the one refused.
            if (cut == Cut::RefusedFirst)
                sim->InjectFault(devsim::Fault::Exception(4));
            FormRegDump->ButtonFileToFm->Click();
            if (cut != Cut::RefusedFirst) {
                // Lets some steps go through first, so that there is a register after which the
                // write can be said to have stopped.
                ASSERT_TRUE(SpinUntil([&] { return FormRegDump->ProgressBar->Position() >= 3; }));
                if (cut == Cut::Refused)
                    sim->InjectFault(devsim::Fault::Exception(4));
                else
                    FormRegDump->ButtonCancel->Click();
            }
            ASSERT_TRUE(RunEnds(*FormRegDump));
            status = FormRegDump->LabelStatus->Caption();
            reg = FormRegDump->LabelCurReg->Caption();
            name = FormRegDump->LabelCurRegName->Caption();
        });
        // Called for its side effect: taking the messages here keeps those of this pass from
        // piling up into the next.
        Shown();
        // A refused step is the one the labels show; after an abort, the step
        // in flight was taken.
        const tParam* last = cut == Cut::Aborted ? pm.GetParamByName(name) : before(name);
        std::string line;
        for (const std::string& shown : Journal())
            if (shown.find("Запись образа в расходомер остановлена") != std::string::npos)
                line = shown;
        if (cut == Cut::RefusedFirst) {
            // The label shows the first writable parameter, which has none before it, so the
            // journal must use its wording for a stop before the first register.
            EXPECT_EQ(last, nullptr);
            EXPECT_NE(line.find("остановлена до первого регистра: "), std::string::npos) << line;
        } else {
            ASSERT_NE(last, nullptr);
            EXPECT_NE(line.find("остановлена после регистра " + std::to_string(last->address) + " (" + last->name +
                                "): "),
                      std::string::npos)
                << line;
        }
        // The reason closes the line: the abort, or the text of Modbus exception 4, the code
        // injected above.
        EXPECT_NE(line.find(cut == Cut::Aborted ? "Прервано" : GetModbusErrorText(4)), std::string::npos) << line;
        EXPECT_EQ(status, cut == Cut::Aborted ? "Прервано" : "Ошибка");
        // The journal is searched by a phrase common to all three cases, so a line left from this
        // pass could satisfy the next one.
        Main().ListBoxLog->ClearItems();
    }
}

TEST_F(RegDumpForm, OffLineTheItemOffersToConnectAndOpensNothing)
{
    StartDevice();
    Start();
    ScriptedDialogs().QueueAnswer(IDNO);
    bool opened = false;
    // Takes the place of running a modal form: if one opened after all, the flag would be set and
    // the test would go on instead of waiting for a user.
    SetModalRunner([&](TForm&) {
        opened = true;
        return 1;
    });
    Main().MenuRegDumpClick(nullptr);
    // The runner holds a reference to a local variable, so it must be gone before the test
    // returns.
    SetModalRunner(nullptr);
    EXPECT_FALSE(opened);
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, LoadStr(140));
}

// An image that moves the device's link: values no link can use are refused
// before anything is sent; a usable one goes into [ComPort], and the program
// reconnects there once the form closes.
TEST_F(RegDumpForm, AnImageThatMovesTheLinkIsFollowedOrRefusedBeforeWriting)
{
    StartQuietDevice();
    const auto device = folder.Path() / "device.mbr";
    sim->SaveImage(device);
    TParametersStorage image{&objects->PmParamsDescription};
    // Starting from the device's own image makes the link parameter changed below the only
    // difference.
    ASSERT_TRUE(LoadRegisterImage(device, image).Loaded());
    const auto file = folder.Path() / "moved.mbr";
    const std::string settings = IniFile(folder / "Kantrelo.ini").ReadString("ComPort", "Address", "");
    ASSERT_EQ(settings, "1");

    struct Case {
        const char* name;
        std::uint16_t value;
    };
    // Both address cases sit just outside the Modbus range for a single device, 1 to 247: 0 is the
    // broadcast address and 248 the first above the range.
    for (const Case& c : {Case{"DevAddr", 0}, Case{"DevAddr", 248}, Case{"BaudIndex", 99}, Case{"Parity", 7}}) {
        SCOPED_TRACE(std::string(c.name) + "=" + std::to_string(c.value));
        // A fresh copy for each case, so bad values do not add up and the image is still unspoilt
        // when the usable address goes in after the loop.
        TParametersStorage bad{image};
        bad.SetUShortValue(c.name, c.value);
        WriteFile(file, RegisterImageText(bad, "01.01.2026 00:00:00"));
        AnswerFileDialogs(file);
        std::string status;
        WithFormOpen(&TForm1::MenuRegDumpClick, [&] {
            sim->ResetCounters();
            FormRegDump->ButtonFileToFm->Click();
            // Read right after the click: the link values are checked before a run starts, so
            // there is no run to wait for.
            status = FormRegDump->LabelStatus->Caption();
        });
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text.rfind(LoadStr(190), 0), 0u) << shown[0].text;
        EXPECT_NE(shown[0].text.find(std::string(c.name) + " = " + std::to_string(c.value)), std::string::npos);
        EXPECT_EQ(status, "Ошибка");
        EXPECT_EQ(RequestsOf(16), 0u);
        EXPECT_EQ(sim->Link().address, 1);
    }

    // 5 lies within the range and differs from the current 1, so the device has to be looked for
    // at a new address.
    image.SetUShortValue("DevAddr", 5);
    WriteFile(file, RegisterImageText(image, "01.01.2026 00:00:00"));
    AnswerFileDialogs(file);
    std::string status;
    WithFormOpen(&TForm1::MenuRegDumpClick, [&] {
        FormRegDump->ButtonFileToFm->Click();
        ASSERT_TRUE(RunEnds(*FormRegDump));
        status = FormRegDump->LabelStatus->Caption();
    });
    EXPECT_EQ(status, "Выполнено");
    EXPECT_EQ(sim->Link().address, 5);
    EXPECT_EQ(IniFile(folder / "Kantrelo.ini").ReadString("ComPort", "Address", ""), "5");
    // The close of the port is awaited first. The mode could still be Online from the old
    // connection, and waiting for that alone might pass before the reconnection begins.
    ASSERT_TRUE(SpinUntil([&] { return Journalled("Закрыт порт " + sim->SlavePath()); }));
    ASSERT_TRUE(SpinUntil([&] {
        return Mode() == WorkMode::Online && Main().StatusBar1->PanelText(1) == "Расходомер подключен" &&
               Main().TimerPoll->Enabled();
    }));
    EXPECT_EQ(objects->ActiveComSetup.Settings().address, 5);
    EXPECT_TRUE(Shown().empty());
}

// Port B is saved in [ComPort], port A chosen for this run only (the link
// form's OK). An image that moves the device's address on A reconnects on A
// with the new address, says so in the journal and in the status bar, and
// leaves [ComPort] to B's device; the device on B, which answers at that
// address too, hears nothing.
TEST_F(RegDumpForm, AnImageThatMovesTheLinkReconnectsOnThePortInUse)
{
    devsim::SimulatorOptions options;
    options.liveValues = false;
    StartDevice(options); // A
    devsim::SimulatorOptions otherOptions = options;
    otherOptions.set = 9;
    otherOptions.serialNumber = 815;
    // The address that A is about to move to: a reconnection on the wrong port would find a device
    // answering and look like a success.
    otherOptions.address = 5;
    devsim::DeviceSimulator other(otherOptions); // B
    other.Start();
    const std::string portA = sim->SlavePath(), portB = other.SlavePath();
    // Written before Start, so the program comes up with B as its saved port.
    WriteSettings("[ComPort]\r\nAddress=1\r\nComNumber=" + portB +
                  "\r\nBaudRate=115200\r\nParity=0\r\nStopBits=1\r\nAnsDelay=1000\r\n");
    Start();
    ASSERT_EQ(Main().StatusBar1->PanelText(0), portB);
    // Plays the user in the link form: picks A and confirms, without the settings file being
    // touched.
    SetModalRunner([&](TForm&) {
        FormSetupCom->SelectComboText(FormSetupCom->ComboBoxManual, portA);
        FormSetupCom->Button3->Click();
        return 1;
    });
    Main().N15->Click();
    SetModalRunner(nullptr);
    Connect();
    ASSERT_EQ(objects->ActiveComSetup.Settings().portName, portA);

    const auto file = folder.Path() / "moved.mbr";
    sim->SaveImage(file);
    TParametersStorage image{&objects->PmParamsDescription};
    ASSERT_TRUE(LoadRegisterImage(file, image).Loaded());
    image.SetUShortValue("DevAddr", 5);
    WriteFile(file, RegisterImageText(image, "01.01.2026 00:00:00"));
    AnswerFileDialogs(file);
    // From here on B's request list must stay empty, and what came before the image write does not
    // count.
    other.ResetCounters();
    WithFormOpen(&TForm1::MenuRegDumpClick, [&] {
        FormRegDump->ButtonFileToFm->Click();
        ASSERT_TRUE(RunEnds(*FormRegDump));
    });
    // Only the address differs from the link in use; the rate and parity come out as they were,
    // parity 0 as "Нет".
    const std::string reconnecting = "Переподключение после записи параметров связи: порт " + portA +
                                     "; Адрес расходомера: 5; Скорость: 115200; Контроль четности: Нет";
    ASSERT_TRUE(SpinUntil([&] { return Journalled("Закрыт порт " + portA); }));
    ASSERT_TRUE(SpinUntil([&] {
        return Mode() == WorkMode::Online && Main().StatusBar1->PanelText(1) == "Расходомер подключен" &&
               Main().TimerPoll->Enabled();
    })) << ::testing::PrintToString(Journal());
    EXPECT_EQ(sim->Link().address, 5);
    EXPECT_EQ(objects->ActiveComSetup.Settings().portName, portA);
    // An ASSERT, because the search below starts at this line's index and needs the line to be
    // there.
    ASSERT_TRUE(Journalled(reconnecting)) << ::testing::PrintToString(Journal());
    EXPECT_EQ(objects->ActiveComSetup.Settings().address, 5);
    EXPECT_EQ(Main().StatusBar1->PanelText(0), portA);
    EXPECT_EQ(FormSetupCom->ComboBoxManual->Text(), portA);
    EXPECT_EQ(FormSetupCom->EditAddress->Text(), "5");
    // Told before the port opens, so a port that does not open is named too.
    const auto lines = Journal();
    // Starts at the reconnection line, so the opening of A by the earlier Connect does not count.
    EXPECT_TRUE(std::any_of(lines.begin() + JournalIndex(reconnecting), lines.end(),
                            [&](const std::string& line) { return line.find("Открыт порт " + portA) != std::string::npos; }));
    EXPECT_FALSE(Journalled("Открыт порт " + portB));
    EXPECT_TRUE(other.Requests().empty());
    const IniFile settings(folder / "Kantrelo.ini");
    // The first pair spells out its type and the braced ones after it take it over; without it the
    // list would have no type to deduce.
    for (const auto& [key, value] : {std::pair<const char*, std::string>{"ComNumber", portB}, {"Address", "1"},
                                     {"BaudRate", "115200"}, {"Parity", "0"}})
        EXPECT_EQ(settings.ReadString("ComPort", key, ""), value) << key;
    EXPECT_TRUE(Shown().empty());
}

// The port's name stops leading to the device while an image that moves the
// rate is written: the port does not open again with the new rate, and the
// writes behind it go nowhere. Once the form closes, [ComPort] holds the rate
// the device now uses, and the program, trying it, stays off line saying why.
TEST_F(RegDumpForm, AnImageWhosePortDoesNotOpenAgainLeavesTheDevicesLinkInComPort)
{
    StartQuietDevice();
    const auto device = folder.Path() / "device.mbr";
    sim->SaveImage(device);
    TParametersStorage image{&objects->PmParamsDescription};
    ASSERT_TRUE(LoadRegisterImage(device, image).Loaded());
    image.SetUShortValue("BaudIndex", 3); // 9600
    const auto file = folder.Path() / "moved.mbr";
    WriteFile(file, RegisterImageText(image, "01.01.2026 00:00:00"));
    AnswerFileDialogs(file);
    const std::string gone = (folder / "gone").string();
    // Settings and file now name a path that does not exist, while the port already open goes on
    // carrying the write. Only the reopening at the new rate goes by the name and fails.
    ComSetup link = objects->ActiveComSetup.Settings();
    link.portName = gone;
    objects->ActiveComSetup.SetSettings(link);
    IniFile(folder / "Kantrelo.ini").WriteString("ComPort", "ComNumber", gone);

    WithFormOpen(&TForm1::MenuRegDumpClick, [&] {
        FormRegDump->ButtonFileToFm->Click();
        ASSERT_TRUE(RunEnds(*FormRegDump));
    });
    // Shown hands over its messages once, so they are collected across polls; otherwise a box that
    // came up before the mode turned Offline would be lost.
    std::vector<ScriptedDialogService::Shown> boxes;
    ASSERT_TRUE(SpinUntil([&] {
        for (auto& box : Shown())
            boxes.push_back(box);
        return Mode() == WorkMode::Offline && !boxes.empty() &&
               boxes.back().text == "Не удается открыть порт " + gone + "\nУстройство не найдено.";
    }));
    EXPECT_TRUE(Journalled("Не удается открыть порт " + gone + ": Устройство не найдено."));
    EXPECT_TRUE(Journalled("Потерян порт " + gone));
    // The device did take the new rate before the port was lost, which is why [ComPort] has to
    // follow it; address and parity were not moved and keep their values.
    EXPECT_EQ(sim->Link().baudRate, 9600);
    const IniFile settings(folder / "Kantrelo.ini");
    EXPECT_EQ(settings.ReadString("ComPort", "BaudRate", ""), "9600");
    EXPECT_EQ(settings.ReadString("ComPort", "Address", ""), "1");
    EXPECT_EQ(settings.ReadString("ComPort", "Parity", ""), "0");
}

} // namespace
