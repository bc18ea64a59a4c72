// The kept group box frames look as the style draws them: a box of each kind
// (with a title, without, checkable), drawn through the frame cache twice
// (the second time from the cache) and by the plain style, gives the same
// picture; a box of another size gets a frame of its own. A box's frame and
// title are drawn once for each look and kept: shown again, nothing is drawn
// by the style; resized, retitled, recoloured or disabled, it is drawn anew,
// and it looks as a box drawn by the style every time. Texts and item view
// cells are kept once drawn twice and look as the style draws them; a text
// that changes at every paint is never kept.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStyleFactory>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "gui/GuiTestApp.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/KeptDrawing.h"
#include "platform/vcl/Label.h"

namespace {

// Whether the shown window came on screen (within the fault guard's time).
bool Exposed(QWidget* window)
{
    return SpinUntil([window] { return window->windowHandle() && window->windowHandle()->isExposed(); });
}

// The largest difference of a colour channel between two pictures of one
// size; 256 when their sizes differ. A frame drawn on a clear picture and then
// laid over the box rounds its half-transparent edge once more: by one step.
int MostDifference(const QImage& one, const QImage& other)
{
    if (one.size() != other.size())
        return 256;
    const QImage a = one.convertToFormat(QImage::Format_ARGB32);
    const QImage b = other.convertToFormat(QImage::Format_ARGB32);
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return most;
}

QImage Drawn(QGroupBox& box, QStyle* style)
{
    box.setStyle(style);
    for (QWidget* child : box.findChildren<QWidget*>())
        child->setStyle(style);
    return box.grab().toImage();
}

TEST(KeptDrawing, KeptFramesLookAsTheStyleDrawsThem)
{
    EnsureGuiApp();
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("fusion")));
    ASSERT_NE(plain, nullptr);
    TKeptDrawingStyle kept(QStyleFactory::create(QStringLiteral("fusion")));
    struct Kind {
        const char* title;
        bool checkable;
    };
    for (const Kind& kind : {Kind{"Измеренные значения", false}, Kind{"", false}, Kind{"Опрос", true}}) {
        for (const QSize size : {QSize(240, 120), QSize(300, 90)}) {
            QGroupBox box(QString::fromUtf8(kind.title));
            box.setCheckable(kind.checkable);
            auto* rows = new QVBoxLayout(&box);
            rows->addWidget(new QLabel(QStringLiteral("1200,000")));
            box.resize(size);
            const QImage expected = Drawn(box, plain.get());
            const QImage first = Drawn(box, &kept);
            const QImage again = Drawn(box, &kept);
            EXPECT_LE(MostDifference(first, expected), 1) << kind.title << " " << size.width();
            EXPECT_EQ(again, first) << kind.title << " " << size.width();
        }
    }
}

// A page holding one box, of the kept kind or Qt's own, with a value in it.
template <class Box>
struct BoxPage {
    QWidget page;
    Box* box;
    BoxPage()
    {
        page.setAutoFillBackground(true);
        auto* rows = new QVBoxLayout(&page);
        box = new Box(&page);
        box->setTitle(QStringLiteral("Измеренные значения"));
        auto* inside = new QVBoxLayout(box);
        inside->addWidget(new QLabel(QStringLiteral("1200,000 т/ч"), box));
        rows->addWidget(box);
        page.resize(320, 140);
    }
    QImage Shot()
    {
        QApplication::processEvents();
        return page.grab().toImage();
    }
};

TEST(KeptDrawing, ABoxDrawsItsFrameAndTitleOncePerLook)
{
    EnsureGuiApp();
    BoxPage<TGroupBox> kept;
    BoxPage<QGroupBox> plain;
    plain.page.show();
    kept.page.show();
    ASSERT_TRUE(Exposed(&kept.page));
    ASSERT_TRUE(Exposed(&plain.page));
    QApplication::processEvents();
    const int first = kept.box->ChromeDrawings();
    EXPECT_GE(first, 1);
    EXPECT_LE(MostDifference(kept.Shot(), plain.Shot()), 1);
    // Shown again and repainted: laid down from what was drawn.
    for (int show = 0; show < 3; ++show) {
        kept.box->hide();
        kept.box->show();
        kept.box->repaint();
        QApplication::processEvents();
    }
    EXPECT_EQ(kept.box->ChromeDrawings(), first);

    // Each change of look draws the box once more, as the style draws it.
    const std::vector<std::pair<const char*, std::function<void(QWidget&, QGroupBox&)>>> changes{
        {"resized", [](QWidget& page, QGroupBox&) { page.resize(360, 170); }},
        {"retitled", [](QWidget&, QGroupBox& box) { box.setTitle(QStringLiteral("Опрос")); }},
        {"recoloured",
         [](QWidget&, QGroupBox& box) {
             QPalette colours = box.palette();
             colours.setColor(QPalette::WindowText, Qt::darkBlue);
             box.setPalette(colours);
         }},
        {"disabled", [](QWidget&, QGroupBox& box) { box.setEnabled(false); }},
        {"checkable", [](QWidget&, QGroupBox& box) { box.setCheckable(true); }},
    };
    int drawings = kept.box->ChromeDrawings();
    for (const auto& [name, change] : changes) {
        change(kept.page, *kept.box);
        change(plain.page, *plain.box);
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QImage shot = kept.Shot();
        EXPECT_EQ(kept.box->ChromeDrawings(), drawings + 1) << name;
        EXPECT_LE(MostDifference(shot, plain.Shot()), 1) << name;
        kept.box->repaint();
        EXPECT_EQ(kept.box->ChromeDrawings(), drawings + 1) << name;
        drawings = kept.box->ChromeDrawings();
    }
}

TEST(KeptDrawing, TextsAndCellsDrawnAgainLookAsTheStyleDrawsThem)
{
    EnsureGuiApp();
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("fusion")));
    TKeptDrawingStyle kept(QStyleFactory::create(QStringLiteral("fusion")));
    QWidget page;
    auto* rows = new QVBoxLayout(&page);
    rows->addWidget(new QLabel(QStringLiteral("Плотность, кг/м3")));
    auto* greyed = new QLabel(QStringLiteral("1200,000 т/ч"));
    greyed->setEnabled(false);
    rows->addWidget(greyed);
    rows->addWidget(new QPushButton(QStringLiteral("Прочитать")));
    auto* tree = new QTreeWidget;
    tree->setHeaderHidden(true);
    for (const char* node : {"Информация о приборе", "Главные переменные", "Сумматоры"})
        tree->addTopLevelItem(new QTreeWidgetItem(QStringList(QString::fromUtf8(node))));
    tree->setCurrentItem(tree->topLevelItem(1));
    rows->addWidget(tree);
    page.resize(300, 260);
    const auto drawn = [&](QStyle* style) {
        page.setStyle(style);
        for (QWidget* child : page.findChildren<QWidget*>())
            child->setStyle(style);
        return page.grab().toImage();
    };
    const QImage expected = drawn(plain.get());
    // Drawn straight, then into pictures, then from them.
    for (int time = 1; time <= 3; ++time)
        EXPECT_LE(MostDifference(drawn(&kept), expected), 1) << "drawing " << time;
    EXPECT_GT(kept.PicturesDrawn(), 5);
    EXPECT_GE(kept.PicturesLaid(), kept.PicturesDrawn());

    // Texts alike but for their font's size or underline are told apart.
    for (const auto& [what, change] : std::vector<std::pair<const char*, std::function<void(QFont&)>>>{
             {"larger", [](QFont& font) { font.setPointSizeF(font.pointSizeF() * 1.5); }},
             {"underlined", [](QFont& font) { font.setUnderline(true); }}}) {
        QLabel usual(QStringLiteral("-----"));
        QLabel other(QStringLiteral("-----"));
        QFont font = usual.font();
        change(font);
        other.setFont(font);
        for (QLabel* label : {&usual, &other})
            label->resize(160, 40);
        usual.setStyle(&kept);
        for (int time = 0; time < 3; ++time)
            (void)usual.grab();
        other.setStyle(plain.get());
        const QImage expectedOther = other.grab().toImage();
        other.setStyle(&kept);
        for (int time = 1; time <= 3; ++time)
            EXPECT_LE(MostDifference(other.grab().toImage(), expectedOther), 1) << what << ", drawing " << time;
    }

    // A value that changes at every paint costs no picture.
    QLabel value;
    value.setStyle(&kept);
    value.resize(120, 24);
    const int pictures = kept.PicturesDrawn();
    for (int cycle = 0; cycle < 5; ++cycle) {
        value.setText(QString::number(1200 + cycle));
        (void)value.grab();
    }
    EXPECT_EQ(kept.PicturesDrawn(), pictures);
}

} // namespace
