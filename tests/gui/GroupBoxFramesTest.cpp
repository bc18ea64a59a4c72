// The kept group box frames look as the style draws them: a box of each kind
// (with a title, without, checkable), drawn through the frame cache twice
// (the second time from the cache) and by the plain style, gives the same
// picture; a box of another size gets a frame of its own.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "gui/GuiTestApp.h"
#include "platform/vcl/GroupBoxFrames.h"

namespace {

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

TEST(GroupBoxFrames, KeptFramesLookAsTheStyleDrawsThem)
{
    EnsureGuiApp();
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("fusion")));
    ASSERT_NE(plain, nullptr);
    TGroupBoxFrameStyle kept(QStyleFactory::create(QStringLiteral("fusion")));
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

} // namespace
