// Every kind of text the window shows is exactly what the style draws, at the
// scale the test program runs at (the test command runs it at 1, 1.25, 1.5
// and 2, QT_SCALE_FACTOR being read when the application starts): the
// project's labels (a caption, a greyed value, a counter in a box, a path, a
// wrapping text), group boxes, a tree's cells and the status bar's panels,
// each at an odd place in its window, against Qt's own widgets at the same
// places in a twin window. Compared as painted on screen, from the first
// paint on and after values change, which repaints a box under its counter
// without its title.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QGroupBox>
#include <QPalette>
#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <QTreeWidget>
#include <QWindow>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "gui/GuiTestApp.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/StatusBar.h"
#include "platform/vcl/TreeView.h"

namespace {

const QSize kWindow(463, 251);

// The window's pixels as painted, in device pixels: its backing store's
// (the offscreen screen's grab of a window gives a scaled one's top left only).
QImage OnScreen(QWidget& window)
{
    const QPaintDevice* device = window.backingStore() ? window.backingStore()->paintDevice() : nullptr;
    if (device == nullptr || device->devType() != QInternal::Image)
        return {};
    return static_cast<const QImage*>(device)->convertToFormat(QImage::Format_RGB32);
}

// How many pixels differ, and where the first one is; every pixel when the
// sizes differ.
struct Difference {
    qint64 pixels = 0;
    QPoint first;
};
Difference Compare(const QImage& one, const QImage& other)
{
    if (one.size() != other.size())
        return {qint64{one.width()} * one.height(), {}};
    Difference difference;
    for (int y = 0; y < one.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(one.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(other.constScanLine(y));
        for (int x = 0; x < one.width(); ++x)
            if (a[x] != b[x] && difference.pixels++ == 0)
                difference.first = QPoint(x, y);
    }
    return difference;
}

// A window of the project's text widgets and its twin of Qt's own, each
// widget at the same odd place in both.
struct Windows {
    QWidget project;
    QWidget plain;

    TGroupBox* box;
    TLabel* count;
    TLabel* lost;
    TGroupBox* poll;
    TLabel* pollValue;
    TLabel* path;
    TTreeView* tree;
    TStatusBar* status;

    QGroupBox* plainBox;
    QLabel* plainCount;
    QLabel* plainLost;
    QLabel* plainPollValue;
    QTreeWidget* plainTree;
    QStatusBar* plainStatus;
    std::vector<QLabel*> plainPanels;

    // A label of each window with the same text, font, alignment, colour and
    // place.
    QLabel* Pair(TLabel* label, QWidget* plainParent, const std::string& caption, const QRect& place)
    {
        label->SetCaption(caption);
        label->setGeometry(place);
        auto* twin = new QLabel(label->text(), plainParent);
        twin->setFont(label->font());
        twin->setAlignment(label->alignment());
        twin->setWordWrap(label->wordWrap());
        twin->setEnabled(label->isEnabled());
        twin->setGeometry(place);
        return twin;
    }

    Windows()
    {
        for (QWidget* window : {&project, &plain}) {
            window->setFixedSize(kWindow);
            // Whichever of the two is active, both look as the active one.
            QPalette colours = window->palette();
            for (int role = 0; role < QPalette::NColorRoles; ++role)
                colours.setBrush(QPalette::Inactive, QPalette::ColorRole(role),
                                 colours.brush(QPalette::Active, QPalette::ColorRole(role)));
            window->setPalette(colours);
            window->setAttribute(Qt::WA_ShowWithoutActivating);
        }
        Pair(new TLabel(&project, "caption"), &plain, "Плотность, кг/м3", QRect(3, 5, 161, 23));
        auto* greyed = new TLabel(&project, "greyed");
        greyed->setEnabled(false);
        Pair(greyed, &plain, "1200,000 т/ч", QRect(3, 29, 97, 19));

        // The exchange box: counts that change with every poll cycle.
        box = new TGroupBox(&project, "box");
        box->SetCaption("Обмен");
        plainBox = new QGroupBox(box->title(), &plain);
        for (QWidget* each : std::initializer_list<QWidget*>{box, plainBox})
            each->setGeometry(5, 51, 223, 61);
        count = new TLabel(box, "count");
        lost = new TLabel(box, "lost");
        for (TLabel* label : {count, lost}) {
            label->SetFontBold(true);
            label->ReserveRoomFor({"4294967295"});
        }
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Right under the title, as the window's are.
        const int top = box->contentsRect().top();
        EXPECT_EQ(top, plainBox->contentsRect().top());
        plainCount = Pair(count, plainBox, "0", QRect(9, top, 95, 21));
        plainLost = Pair(lost, plainBox, "0", QRect(113, top, 95, 21));

        poll = new TGroupBox(&project, "poll");
        poll->SetCaption("Опрос");
        poll->setCheckable(true);
        auto* plainPoll = new QGroupBox(poll->title(), &plain);
        plainPoll->setCheckable(true);
        for (QWidget* each : std::initializer_list<QWidget*>{poll, plainPoll})
            each->setGeometry(7, 115, 219, 47);
        // A value under a title with a check box.
        pollValue = new TLabel(poll, "pollValue");
        pollValue->ReserveRoomFor({"4294967295"});
        const int pollTop = poll->contentsRect().top();
        EXPECT_EQ(pollTop, plainPoll->contentsRect().top());
        plainPollValue = Pair(pollValue, plainPoll, "0", QRect(11, pollTop, 97, 19));

        path = new TLabel(&project, "path");
        path->setGeometry(3, 165, 131, 21);
        path->SetShowsPath(true);
        path->SetCaption("/home/operator/Kantrelo/Logs/2026-12-16.log");
        auto* plainPath = new QLabel(path->text(), &plain);
        plainPath->setGeometry(path->geometry());

        auto* wrapping = new TLabel(&project, "wrapping");
        wrapping->SetUnitsWhole(true);
        wrapping->SetWrapsWhenSqueezed();
        Pair(wrapping, &plain, "Массовый расход, т/ч при плотности кг/м3", QRect(137, 163, 91, 55));

        tree = new TTreeView(&project, "tree");
        plainTree = new QTreeWidget(&plain);
        plainTree->setHeaderHidden(true);
        plainTree->setColumnCount(1);
        for (const char* node : {"Информация о приборе", "Главные переменные", "Сумматоры", "Графики"}) {
            tree->Add(node);
            plainTree->addTopLevelItem(new QTreeWidgetItem(QStringList(QString::fromUtf8(node))));
        }
        for (QWidget* each : std::initializer_list<QWidget*>{tree, plainTree}) {
            each->setGeometry(233, 5, 225, 109);
            each->setFocusPolicy(Qt::NoFocus);
        }
        Select(1);

        status = new TStatusBar(&project, "status");
        plainStatus = new QStatusBar(&plain);
        plainStatus->setSizeGripEnabled(false);
        const std::vector<std::string> texts{"ttyUSB0", "Опрос идёт", ""};
        for (int width : {97, 211, 0})
            status->AddPanel(width);
        for (int panel = 0; panel < status->PanelCount(); ++panel) {
            status->SetPanelText(panel, texts[panel]);
            auto* twin = new QLabel(QString::fromStdString(texts[panel]));
            twin->setFrameShape(QFrame::StyledPanel);
            twin->setContentsMargins(3, 0, 3, 0);
            plainStatus->addWidget(twin, panel + 1 < status->PanelCount() ? 0 : 1);
            plainPanels.push_back(twin);
        }
        for (QWidget* each : std::initializer_list<QWidget*>{status, plainStatus})
            each->setGeometry(0, kWindow.height() - 27, kWindow.width(), 27);
    }

    void Select(int node)
    {
        tree->SetSelected(tree->Item(node));
        plainTree->setCurrentItem(plainTree->topLevelItem(node));
    }

    // The twin's panels take the places the project's got.
    void PlacePanels()
    {
        const auto panels = status->findChildren<TLabel*>();
        ASSERT_EQ(panels.size(), qsizetype(plainPanels.size()));
        for (qsizetype panel = 0; panel < panels.size(); ++panel)
            plainPanels[panel]->setFixedSize(panels[panel]->size());
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (qsizetype panel = 0; panel < panels.size(); ++panel)
            ASSERT_EQ(plainPanels[panel]->geometry(), panels[panel]->geometry()) << "panel " << panel;
    }

    void Settle()
    {
        for (int pass = 0; pass < 3; ++pass) {
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QApplication::processEvents();
        }
    }
};

void ExpectSamePixels(Windows& windows, const char* when)
{
    const QImage project = OnScreen(windows.project);
    const QImage plain = OnScreen(windows.plain);
    ASSERT_FALSE(project.isNull());
    ASSERT_EQ(project.size(), (QSizeF(kWindow) * windows.project.devicePixelRatioF()).toSize());
    const Difference difference = Compare(project, plain);
    const qreal ratio = windows.project.devicePixelRatioF();
    if (const char* dir = std::getenv("KANTRELO_SHOTS_DIR"); dir != nullptr && difference.pixels > 0) {
        // Both windows, to look at what differs.
        const QString stem = QStringLiteral("%1/exact-text-%2-%3").arg(QString::fromLocal8Bit(dir)).arg(ratio).arg(when);
        project.save(stem + QStringLiteral("-project.png"));
        plain.save(stem + QStringLiteral("-plain.png"));
    }
    EXPECT_EQ(difference.pixels, 0) << when << ", scale " << ratio << ": first at device pixel ("
                                    << difference.first.x() << ", " << difference.first.y() << "), logical ("
                                    << difference.first.x() / ratio << ", " << difference.first.y() / ratio << ")";
}

TEST(ExactText, EveryTextIsTheStylesAtThisScale)
{
    EnsureGuiApp();
    Windows windows;
    for (QWidget* window : {&windows.project, &windows.plain})
        window->show();
    ASSERT_TRUE(SpinUntil([&] {
        return windows.project.windowHandle()->isExposed() && windows.plain.windowHandle()->isExposed();
    }));
    windows.Settle();
    windows.PlacePanels();
    windows.Settle();
    ExpectSamePixels(windows, "first paint");

    // New counts repaint the boxes under them without their titles.
    const int withoutTitle = windows.box->PaintsWithoutTitle();
    const int titles = windows.box->TitleDrawings();
    const int pollWithoutTitle = windows.poll->PaintsWithoutTitle();
    for (const char* shown : {"1", "17", "808080808", "4294967295"}) {
        for (const auto& [label, twin] : {std::pair{windows.count, windows.plainCount},
                                          std::pair{windows.lost, windows.plainLost},
                                          std::pair{windows.pollValue, windows.plainPollValue}}) {
            label->SetCaption(shown);
            twin->setText(QString::fromLatin1(shown));
        }
        windows.Settle();
        ExpectSamePixels(windows, shown);
    }
    EXPECT_GT(windows.box->PaintsWithoutTitle(), withoutTitle);
    EXPECT_EQ(windows.box->TitleDrawings(), titles);
    EXPECT_GT(windows.poll->PaintsWithoutTitle(), pollWithoutTitle);

    windows.Select(2);
    windows.status->SetPanelText(1, "Нет ответа");
    windows.plainPanels[1]->setText(QStringLiteral("Нет ответа"));
    windows.Settle();
    ExpectSamePixels(windows, "a node selected, a panel's text");

    // Painted whole a second time, as a page shown again is.
    for (QWidget* window : {&windows.project, &windows.plain})
        window->update();
    windows.Settle();
    ExpectSamePixels(windows, "second whole paint");
    EXPECT_GT(windows.box->TitleDrawings(), titles);
}

} // namespace
