// A new value changes pixels, not geometry: on a shown page, in the indicator
// fields and in the exchange counts, a label given a value its binding allows
// posts no layout request to its group box, its page or the window, and no
// part of the page moves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <bit>
#include <limits>
#include <map>

#include "app/BindingTables.h"
#include "app/DataControl.h"
#include "gui/OnlineFixture.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "window/MainState.h"
#include "window/PageIndexTable.h"

namespace {

// Counts the layout requests that reach the widgets it watches.
class LayoutRequests : public QObject {
public:
    void Watch(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;
    std::string last;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest) {
            ++count;
            last = watched->objectName().toStdString();
        }
        return false;
    }
};

// Raw values of the widest and the most common texts of every number type
// (floats of up to seven digits before the point, as the formats were sized
// for), and every item of the menus.
std::vector<std::uint32_t> SampleValues(const ValueService& binding)
{
    std::vector<std::uint32_t> raws{0, 1, 7, 0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 0xFFFFu, 0x8000u, 12345};
    for (float x : {0.0f, 12.5f, -1234.567f, 998.2f, -9999999.0f, 123456.7f, 1e-5f,
                    std::numeric_limits<float>::quiet_NaN()})
        raws.push_back(std::bit_cast<std::uint32_t>(x));
    for (const TMenuStrings* menu : {binding.menu, binding.list})
        for (std::size_t i = 0; i < MenuItems(menu, SelectedLanguage).size(); ++i)
            raws.push_back(static_cast<std::uint32_t>(i));
    return raws;
}

class ValueLayout : public OnlineTest {
protected:
    // What the page's fill left to come (a combo box fits its new items on
    // a timer of its own) comes first.
    void SettleLayouts()
    {
        SpinUntil([] { return false; }, 300);
        for (int pass = 0; pass < 8; ++pass) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
    }
};

TEST_F(ValueLayout, NewValuesLayNothingOut)
{
    StartDevice();
    Start();
    Connect();
    Main().TimerPoll->SetEnabled(false);
    ASSERT_TRUE(SpinUntil([] { return IsPlanIdle(&Program().PollPlan); }));
    for (const char* sheetName : {"PageMainVars", "PageTotal1", "PageConcentration"}) {
        const int page = PageIndexOf(sheetName);
        ClickPage(page);
        ASSERT_TRUE(SpinUntil([&] { return ActivePage() == page && IsPlanIdle(&Program().OperationPlan); }));
        SettleLayouts();
        QWidget* sheet = Main().PageControl1->ActivePage();
        LayoutRequests requests;
        requests.Watch(sheet);
        requests.Watch(&Main());
        std::map<QWidget*, QRect> places;
        for (QWidget* part : sheet->findChildren<QWidget*>()) {
            requests.Watch(part);
            places[part] = part->geometry();
        }
        int labels = 0;
        TParametersStorage& store = Program().PmParamsStorage;
        for (TLabel* label : sheet->findChildren<TLabel*>()) {
            const std::string name = PmDataControl->GetBoundParamName(label);
            const ValueService* binding = PmDataControl->GetValueService(name);
            if (name.empty() || !label->isVisible() || !ReceivesValue(binding->controls.at(label)))
                continue;
            ++labels;
            const tRawValue kept = store.GetValue(name);
            for (std::uint32_t raw : SampleValues(*binding)) {
                store.SetValue(name, raw);
                PmDataControl->PutValueToControls(&store, name, false);
                QApplication::processEvents();
                EXPECT_EQ(requests.count, 0) << sheetName << " " << label->objectName().toStdString() << " \""
                                             << label->Caption() << "\": " << requests.last;
                requests.count = 0;
            }
            store.SetValue(name, kept);
        }
        EXPECT_GE(labels, 1) << sheetName;
        for (const auto& [part, place] : places)
            EXPECT_EQ(part->geometry(), place) << sheetName << " " << part->objectName().toStdString();
    }

    // The indicator fields and the exchange counts, under every page.
    LayoutRequests requests;
    requests.Watch(&Main());
    for (QWidget* part : Main().findChildren<QWidget*>())
        if (!Main().PageControl1->isAncestorOf(part))
            requests.Watch(part);
    IndicatorField& field = Main().Indicators[0];
    for (int item = 0; item < field.selector->ItemCount(); ++item) {
        field.selector->SetItemIndex(item);
        Fire(field.selector->OnChange, field.selector);
        SettleLayouts(); // a new quantity may take a new width once
        requests.count = 0;
        for (float x : {0.0f, 1200.25f, -9999999.0f, 1e-5f, std::numeric_limits<float>::quiet_NaN()}) {
            for (const char* name : {"MassFlow", "Density", "Sum1", "Frequency", "Delay"})
                Program().PmParamsStorage.SetValue(name, std::bit_cast<std::uint32_t>(x));
            Fire(field.selector->OnChange, field.selector);
            QApplication::processEvents();
            EXPECT_EQ(requests.count, 0) << item << " \"" << field.value->Caption() << "\": " << requests.last;
            requests.count = 0;
        }
    }
    // A value wider than any its format was sized for (a display format of
    // six decimals shows 3e12 in twenty characters) widens the field once,
    // for good.
    field.selector->SetItemIndex(10);
    Fire(field.selector->OnChange, field.selector);
    SettleLayouts();
    requests.count = 0;
    bool first = true;
    for (float x : {3e12f, 1.0f, 3e12f, 2e12f}) {
        Program().PmParamsStorage.SetValue("Frequency", std::bit_cast<std::uint32_t>(x));
        Fire(field.selector->OnChange, field.selector);
        SettleLayouts();
        EXPECT_EQ(requests.count > 0, first) << x << " \"" << field.value->Caption() << "\"";
        requests.count = 0;
        first = false;
    }
    for (const std::string count : {"0", "7", "12345", "4294967295"}) {
        Main().LabelGot->SetCaption(count);
        Main().LabelLost->SetCaption(count);
        QApplication::processEvents();
        EXPECT_EQ(requests.count, 0) << count << ": " << requests.last;
        requests.count = 0;
    }
}

} // namespace
