// Status panel 1 tells the link state on line: on a 1280 x 1024 screen and
// on a 1024 x 768 one, in both languages, every text it can show reads whole,
// and its tip says all of it as the journal does. With KANTRELO_SHOTS_DIR set
// the window is kept there as a PNG for each size and language, showing its
// longest text, and the status bar showing a late device's text.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <cstdlib>

#include "app/PollFaultTexts.h"
#include "gui/MainWindowFixture.h"
#include "gui/TextFit.h"

namespace {

// Every view status panel 1 has a text of its own for.
std::vector<RunView> EveryLinkView()
{
    std::vector<RunView> views;
    for (LinkState link : {LinkState::Connected, LinkState::PartlyAnswered, LinkState::Silent, LinkState::Lost,
                           LinkState::AnswersLate, LinkState::ReadLate, LinkState::Overdue, LinkState::Held})
        views.push_back(RunView{.link = link});
    std::vector<ModbusResult> refusals = {MODBUS_WRONG_LENGTH, MODBUS_OTHER_SLAVE, MODBUS_BAD_CRC,
                                          MODBUS_REPLY_MISMATCH, MODBUS_REPLY_TOO_LONG, MODBUS_PROBE_SPOILT,
                                          MODBUS_UNDRAWN_ANSWERS};
    for (ModbusResult code = 1; code <= MODBUS_LAST_DEVICE_EXCEPTION; ++code)
        refusals.push_back(code);
    for (ModbusResult code : refusals)
        views.push_back(RunView{.link = LinkState::Refused, .refusal = code});
    for (ModbusResult cause : {MODBUS_LINE_NOT_QUIET, MODBUS_NOT_PROVEN, MODBUS_NOT_PERFORMED})
        views.push_back(RunView{.link = LinkState::Unsent, .unsent = cause});
    return views;
}

class StatusPanelFitTest : public MainWindowTest {};

// At 1280 x 1024 and at 1024 x 768 (the window's room: the screen less a
// panel and the title bar), with a port path as long as the panel before it
// holds and the indicator log's text after it.
TEST_F(StatusPanelFitTest, EveryStateTextReadsWholeOnEveryScreen)
{
    CopyLanguageModule();
    Start();
    TStatusBar* bar = Main().StatusBar1;
    bar->SetPanelText(0, "/dev/serial/by-id/usb-FTDI_USB-RS485_Cable_FT5KQ2XA-if00-port0");
    bar->SetPanelText(3, "Лог индикатора");
    const auto panel = [&] {
        for (QLabel* label : bar->findChildren<QLabel*>())
            if (label->text().toStdString() == bar->PanelText(1))
                return label;
        return static_cast<QLabel*>(nullptr);
    };
    struct Screen {
        const char* name;
        int width, height;
    };
    for (const Screen screen : {Screen{"1280x1024", 1280, 950}, Screen{"1024x768", 1024, 700}}) {
        Main().resize(screen.width, screen.height);
        for (Language language : {Language::Russian, Language::English}) {
            ASSERT_TRUE(SelectResourceModule(language, folder / "Kantrelo.ENU"));
            const std::string where = std::string(screen.name) + (language == Language::Russian ? " ru" : " en");
            std::string longest;
            const std::string lateTip = LateRepliesText(300, 100);
            std::vector<std::pair<std::string, std::string>> shown = {{LoadStr(5), LoadStr(5)},
                                                                      {LoadStr(7), LoadStr(7)}};
            for (const RunView& view : EveryLinkView()) {
                const std::optional<PanelText> status = RunStatusText(view, lateTip);
                ASSERT_TRUE(status) << static_cast<int>(view.link);
                shown.emplace_back(status->text, status->tip);
            }
            for (const auto& [text, tip] : shown) {
                bar->SetPanelText(1, text, tip);
                QApplication::processEvents();
                QLabel* label = panel();
                ASSERT_NE(label, nullptr) << text;
                EXPECT_EQ(textfit::LabelCut(*label), "") << where << ": " << text;
                EXPECT_EQ(label->toolTip().toStdString(), tip);
                if (label->fontMetrics().horizontalAdvance(label->text()) >
                    label->fontMetrics().horizontalAdvance(QString::fromStdString(longest)))
                    longest = text;
            }
            EXPECT_LE(Main().width(), screen.width) << where;
            // The state texts that have more to say keep it in the tip.
            const std::optional<PanelText> refused =
                RunStatusText({.link = LinkState::Refused, .refusal = 10}, lateTip);
            EXPECT_EQ(refused->tip, RepliesRefusedText(10));
            const std::optional<PanelText> undrawn =
                RunStatusText({.link = LinkState::Refused, .refusal = MODBUS_UNDRAWN_ANSWERS}, lateTip);
            EXPECT_EQ(undrawn->tip, RepliesRefusedText(MODBUS_UNDRAWN_ANSWERS));
            for (LinkState late : {LinkState::AnswersLate, LinkState::ReadLate})
                EXPECT_EQ(RunStatusText({.link = late}, lateTip)->tip, lateTip);
            if (const char* dir = std::getenv("KANTRELO_SHOTS_DIR")) {
                const QString lang = language == Language::Russian ? "ru" : "en";
                bar->SetPanelText(1, longest);
                QApplication::processEvents();
                Main().grab().toImage().save(QString::fromUtf8(dir) + "/status-panel-" + screen.name + "-" + lang +
                                             ".png");
                // The late device's text, the one that was cut at 1024 x 768.
                const std::optional<PanelText> late = RunStatusText({.link = LinkState::AnswersLate}, lateTip);
                bar->SetPanelText(1, late->text, late->tip);
                QApplication::processEvents();
                bar->grab().toImage().save(QString::fromUtf8(dir) + "/status-bar-late-" + screen.name + "-" + lang +
                                           ".png");
            }
        }
    }
}

} // namespace
