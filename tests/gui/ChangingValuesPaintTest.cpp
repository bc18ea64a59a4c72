// A new value changes pixels and nothing more: a count shown in a label is
// neither measured nor laid out again, the box under it is repainted without
// shaping its title, and the label takes a new palette only when its colour
// changes.
#include <gtest/gtest.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWindow>
#include <string>
#include <vector>

#include "gui/GuiTestApp.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"

namespace {

// Whether the shown window came on screen (within the fault guard's time).
bool Exposed(QWidget* window)
{
    return SpinUntil([window] { return window->windowHandle() && window->windowHandle()->isExposed(); });
}

// Counts the events of one kind that reach the objects it watches.
class EventCount : public QObject {
public:
    explicit EventCount(QEvent::Type type) : type_(type) {}
    void Watch(QObject* object) { object->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == type_) {
            ++count;
        }
        return false;
    }

private:
    QEvent::Type type_;
};

void Settle()
{
    for (int pass = 0; pass < 4; ++pass) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
}

TEST(ChangingValuesPaint, ACountIsNeitherMeasuredNorLaidOutAndColouredOnlyOnAChange)
{
    EnsureGuiApp();
    QWidget page;
    auto* rows = new QVBoxLayout(&page);
    auto* box = new TGroupBox(&page, "box");
    box->SetCaption("Обмен");
    auto* line = new QHBoxLayout(box);
    auto* count = new TLabel(box, "count");
    count->SetCaption("0");
    count->SetFontBold(true);
    count->ReserveRoomFor({"4294967295"});
    line->addWidget(count);
    rows->addWidget(box);
    page.show();
    ASSERT_TRUE(Exposed(&page));
    Settle();

    EventCount layouts(QEvent::LayoutRequest);
    EventCount palettes(QEvent::PaletteChange);
    for (QObject* part : std::vector<QObject*>{&page, box, count})
        layouts.Watch(part);
    palettes.Watch(count);
    const int measured = count->Measurings();
    const QRect place = count->geometry();
    const int titles = box->TitleDrawings();
    const int untitled = box->PaintsWithoutTitle();
    for (const char* shown : {"1", "17", "12345", "808080808", "3", "4294967295", "0"}) {
        count->SetCaption(shown);
        Settle();
        EXPECT_EQ(count->Caption(), shown);
        EXPECT_EQ(count->text(), QString::fromLatin1(shown));
    }
    EXPECT_EQ(count->Measurings(), measured);
    EXPECT_EQ(layouts.count, 0);
    EXPECT_EQ(count->geometry(), place);
    // The box is repainted under the count, its title left out (ExactText
    // shows that nothing else changes with it).
    EXPECT_GT(box->PaintsWithoutTitle(), untitled);
    EXPECT_EQ(box->TitleDrawings(), titles);

    // Red on a loss, back to the window's colour on the cycle after: a new
    // palette each time the colour changes, never for the colour it has.
    const QColor usual = count->palette().color(QPalette::WindowText);
    for (int cycle = 0; cycle < 3; ++cycle)
        count->SetFontColor(clRed);
    EXPECT_EQ(palettes.count, 1);
    EXPECT_EQ(count->palette().color(QPalette::WindowText), QColor(Qt::red));
    for (int cycle = 0; cycle < 3; ++cycle)
        count->ResetFontColor();
    EXPECT_EQ(palettes.count, 2);
    EXPECT_EQ(count->palette().color(QPalette::WindowText), usual);
    count->SetFontColor(clRed);
    EXPECT_EQ(palettes.count, 3);

    // A count wider than the room reserved is measured and widens it, once.
    count->SetCaption("12345678901");
    Settle();
    EXPECT_GT(count->Measurings(), measured);
    EXPECT_GT(count->width(), place.width());
    layouts.count = 0;
    const int widened = count->Measurings();
    count->SetCaption("12345678901");
    count->SetCaption("1234567890");
    Settle();
    EXPECT_EQ(count->Measurings(), widened);
    EXPECT_EQ(layouts.count, 0);
}

} // namespace
