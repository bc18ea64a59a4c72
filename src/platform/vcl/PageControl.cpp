#include "platform/vcl/PageControl.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/vcl/FocusChain.h"

TTabSheet::TTabSheet(TPageControl* pageControl, const std::string& name, const std::string& caption)
    : TControlOf(nullptr, name), pageControl_(pageControl), caption_(caption)
{
    pageControl->AddSheet(this);
}

void TTabSheet::SetCaption(const std::string& caption)
{
    caption_ = caption;
    pageControl_->RebuildTabs();
}

void TTabSheet::SetTabVisible(bool visible)
{
    if (visible != tabVisible_) {
        tabVisible_ = visible;
        pageControl_->RebuildTabs();
    }
}

void TTabSheet::BuildBeforeFirstShow(std::function<void()> build)
{
    if (pageControl_->ActivePage() == this)
        build();
    else
        firstShow_.push_back(std::move(build));
}

bool TTabSheet::BuildNow()
{
    // Taken out first: a build that makes another sheet active finds none left here.
    const std::vector<std::function<void()>> builds = std::move(firstShow_);
    firstShow_.clear();
    for (const auto& build : builds)
        build();
    return !builds.empty();
}

int TTabSheet::PageIndex() const
{
    const auto& sheets = pageControl_->sheets_;
    auto it = std::find(sheets.begin(), sheets.end(), this);
    return it == sheets.end() ? -1 : static_cast<int>(it - sheets.begin());
}

TPageControl::TPageControl(QWidget* parent, const std::string& name)
    : TControlOf(parent, name), tabs_(new QTabBar), stack_(new QStackedWidget)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(tabs_);
    box->addWidget(stack_, 1);
    stack_->setFrameShape(QFrame::StyledPanel);
    tabs_->setDrawBase(false);
    tabs_->hide();
    connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) {
        if (rebuilding_ || tab < 0)
            return;
        SetActivePageIndex(tabs_->tabData(tab).toInt());
        Fire(OnChange, this);
    });
}

namespace {

// What a hidden scrolling page asks for: the most a scroll area asks for.
QSize HiddenSheetSize(const QWidget& widget)
{
    const int line = widget.fontMetrics().height();
    return {36 * line, 24 * line};
}

// The scroll area of a scrolling page. Qt sizes a stack by the largest of its
// pages, and a scroll area's wish is its page's own, laid out in full, capped
// at 36 x 24 lines. Laying out every hidden page at the window's first show
// cost more than all the rest of the start-up, so a hidden page asks for the
// cap outright and is laid out when it is shown. The stack then wishes for the
// cap, as it did before whenever one page reached it (the main window's
// parameter pages do).
class SheetScrollArea : public QScrollArea {
public:
    explicit SheetScrollArea(QStackedWidget* stack) : stack_(stack) {}

    QSize sizeHint() const override
    {
        return stack_->currentWidget() == this ? QScrollArea::sizeHint() : HiddenSheetSize(*this);
    }

private:
    QStackedWidget* stack_;
};

// Holds a scrolling page in the stack until the page is first shown: a
// scroll area (frame, viewport, two scroll bars) costs as much as a small
// page, and most pages of a session are never opened. It asks for what a
// hidden page's scroll area asks for.
class SheetSlot : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return HiddenSheetSize(*this); }
};

} // namespace

void TPageControl::AddSheet(TTabSheet* sheet)
{
    sheets_.push_back(sheet);
    QWidget* entry = sheet;
    if (scrollingPages_) {
        entry = new SheetSlot;
        sheet->setParent(entry);
    }
    stack_->addWidget(entry);
    // The first page added is the one the stack shows; the others rest.
    if (stack_->count() > 1)
        entry->setUpdatesEnabled(false);
    else if (scrollingPages_)
        PutInScrollArea(0);
    RebuildTabs();
}

void TPageControl::PutInScrollArea(int index)
{
    auto* slot = dynamic_cast<SheetSlot*>(stack_->widget(index));
    if (slot == nullptr)
        return;
    TTabSheet* sheet = sheets_[index];
    // Tab goes on reaching the sheet, the area before it and what it holds
    // where they would be had the area been made with the sheet.
    QWidget* before = slot->previousInFocusChain();
    const FocusChainPlaces places(sheet);
    auto* area = new SheetScrollArea(stack_);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(sheet);
    sheet->setAutoFillBackground(false);
    // The window's own background shows through. A viewport that fills its
    // own is opaque, and Qt painted a page switched to twice: once as an
    // opaque widget of its own, once under the page it replaced.
    area->viewport()->setAutoFillBackground(false);
    stack_->insertWidget(index, area);
    stack_->removeWidget(slot);
    PlaceInFocusChainAfter(before, {area, sheet});
    places.Restore();
    delete slot;
}

TTabSheet* TPageControl::Pages(int index) const
{
    return index >= 0 && index < PageCount() ? sheets_[index] : nullptr;
}

// The stack holds the sheets, or their scroll areas, in the sheets' order.
TTabSheet* TPageControl::ActivePage() const { return Pages(stack_->currentIndex()); }

int TPageControl::ActivePageIndex() const
{
    TTabSheet* page = ActivePage();
    return page ? page->PageIndex() : -1;
}

void TPageControl::SetActivePage(TTabSheet* sheet)
{
    if (!sheet || sheet->PageControl() != this)
        return;
    const bool built = sheet->BuildNow();
    const int index = sheet->PageIndex();
    PutInScrollArea(index);
    // A stack switches pages with updates off around the switch, and turning
    // them off and on walks every widget beneath it, hidden pages with all
    // they hold, which grows with every page opened. A resting page keeps
    // them off by itself, so that the walk passes it by; only the pages
    // that change places are walked.
    QWidget* leaving = stack_->currentWidget();
    QWidget* coming = stack_->widget(index);
    coming->setUpdatesEnabled(true);
    stack_->setCurrentIndex(index);
    if (leaving && leaving != coming)
        leaving->setUpdatesEnabled(false);
    // The layouts take in what was built now, not at the next event pass: the
    // sheet's scroll area sizes it before it is painted or grabbed.
    if (built)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    RebuildTabs();
}

void TPageControl::SetActivePageIndex(int index) { SetActivePage(Pages(index)); }

int TPageControl::TabHeight() const { return tabs_->isVisible() ? tabs_->height() : 0; }

bool TPageControl::event(QEvent* event)
{
    const bool handled = TControlOf::event(event);
    if (event->type() == QEvent::Polish)
        RebuildTabs();
    return handled;
}

void TPageControl::RebuildTabs()
{
    // Until the control is polished, which Qt does once, just before its
    // first show, the row is made then: forms add their sheets one by one and
    // then hide most tabs, and each rebuild redoes the whole row.
    if (!testAttribute(Qt::WA_WState_Polished))
        return;
    // The tab row holds the visible tabs only; each remembers its sheet.
    rebuilding_ = true;
    while (tabs_->count() > 0)
        tabs_->removeTab(0);
    TTabSheet* active = ActivePage();
    for (TTabSheet* sheet : sheets_) {
        if (!sheet->TabVisible())
            continue;
        int tab = tabs_->addTab(QString::fromStdString(sheet->Caption()));
        tabs_->setTabData(tab, sheet->PageIndex());
        if (sheet == active)
            tabs_->setCurrentIndex(tab);
    }
    tabs_->setVisible(tabs_->count() > 0);
    rebuilding_ = false;
}
