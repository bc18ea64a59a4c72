/*
 * Wraps Qt's tree so that its signals reach the On... handlers only when the VCL would fire them.
 * Qt's expand and collapse signals go through UserToggled, which asks the handler and reverses a
 * refused change. Two flags filter signals caused by the code itself: undoing_ for expansions,
 * clearing_ for selection changes while the tree is emptied. Positions in the whole tree count
 * nodes depth first, the children of closed nodes included.
 */
#include "platform/vcl/TreeView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

#include "platform/vcl/ExceptionDialog.h"

TTreeNode::TTreeNode(const std::string& text, intptr_t data) : Data(data) { SetText(text); }

// Counts the ancestors, so a top-level node is at level 0 and its child at 1.
int TTreeNode::Level() const
{
    int level = 0;
    for (auto* p = parent(); p; p = p->parent())
        ++level;
    return level;
}

int TTreeNode::Index() const
{
    if (parent())
        return parent()->indexOfChild(const_cast<TTreeNode*>(this));
    // A node that is in no tree and has no parent answers 0.
    return treeWidget() ? treeWidget()->indexOfTopLevelItem(const_cast<TTreeNode*>(this)) : 0;
}

namespace {
// All descendants of the item at every depth, without the item itself; a leaf gives 0.
int CountBelow(const QTreeWidgetItem* item)
{
    int n = item->childCount();
    for (int i = 0; i < item->childCount(); ++i)
        n += CountBelow(item->child(i));
    return n;
}
} // namespace

int TTreeNode::AbsoluteIndex() const
{
    // Every node before this one in display order: earlier siblings with
    // their subtrees, then the parent and its own predecessors.
    const QTreeWidgetItem* item = this;
    int index = 0;
    while (item) {
        const QTreeWidgetItem* parentItem = item->parent();
        int position = parentItem ? parentItem->indexOfChild(const_cast<QTreeWidgetItem*>(item))
                                  : item->treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
        for (int i = 0; i < position; ++i) {
            const QTreeWidgetItem* sibling =
                parentItem ? parentItem->child(i) : item->treeWidget()->topLevelItem(i);
            // With A (children A1, A2) before B (child B1), B1 starts with no earlier siblings and
            // adds 1 for B; one level up, B adds 1 + 2 for A and its children. The result is 4,
            // the same index at which Item() finds B1.
            index += 1 + CountBelow(sibling);
        }
        if (parentItem)
            index += 1;
        item = parentItem;
    }
    return index;
}

void TTreeNode::SetExpanded(bool expanded)
{
    auto* tree = static_cast<TTreeView*>(treeWidget());
    if (!tree) {
        setExpanded(expanded);
        return;
    }
    // With the tree's signals blocked, UserToggled is not called and neither handler is asked.
    const QSignalBlocker block(tree);
    setExpanded(expanded);
}

TTreeView::TTreeView(QWidget* parent, const std::string& name) : TControlOf(parent, name)
{
    setHeaderHidden(true);
    setColumnCount(1);
    connect(this, &QTreeWidget::currentItemChanged, this, [this] {
        if (!clearing_)
            Fire(OnChange, this);
    });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { UserToggled(item, true); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { UserToggled(item, false); });
}

void TTreeView::UserToggled(QTreeWidgetItem* item, bool expanded)
{
    // Qt reports after the fact; a refused change is undone at once.
    if (undoing_)
        return;
    const TTVChangingEvent& handler = expanded ? OnExpanding : OnCollapsing;
    if (!handler)
        return;
    bool allow = true;
    // The call runs on a copy, so a handler that replaces or clears its own event does not destroy
    // the function being executed.
    TTVChangingEvent call = handler;
    RunGuarded([&] { call(this, static_cast<TTreeNode*>(item), allow); });
    if (!allow) {
        undoing_ = true;
        // This makes Qt signal the opposite change, which would ask the other handler if undoing_
        // were not set.
        item->setExpanded(!expanded);
        undoing_ = false;
    }
}

TTreeNode* TTreeView::Add(const std::string& text, intptr_t data)
{
    auto* node = new TTreeNode(text, data);
    addTopLevelItem(node);
    return node;
}

TTreeNode* TTreeView::AddChild(TTreeNode* parent, const std::string& text, intptr_t data)
{
    if (!parent)
        return Add(text, data);
    auto* node = new TTreeNode(text, data);
    parent->addChild(node);
    return node;
}

void TTreeView::Clear()
{
    clearing_ = true;
    // Qt may report a new current item while the nodes go; clearing_ keeps that from OnChange.
    clear();
    clearing_ = false;
}

int TTreeView::Count() const
{
    int n = topLevelItemCount();
    for (int i = 0; i < topLevelItemCount(); ++i)
        n += CountBelow(topLevelItem(i));
    return n;
}

TTreeNode* TTreeView::Item(int absoluteIndex) const
{
    if (absoluteIndex < 0)
        return nullptr;
    int index = 0;
    // The iterator walks depth first and also visits closed branches, so the cost grows with the
    // index. An index past the last node ends in null.
    for (QTreeWidgetItemIterator it(const_cast<TTreeView*>(this)); *it; ++it, ++index)
        if (index == absoluteIndex)
            return static_cast<TTreeNode*>(*it);
    return nullptr;
}

TTreeNode* TTreeView::GetFirstNode() const { return static_cast<TTreeNode*>(topLevelItem(0)); }

TTreeNode* TTreeView::Selected() const { return static_cast<TTreeNode*>(currentItem()); }

void TTreeView::SetSelected(TTreeNode* node)
{
    // Qt opens the node's parents to show it: that opening is the code's, not the user's.
    undoing_ = true;
    setCurrentItem(node);
    undoing_ = false;
    if (!node)
        clearSelection();
}

void TTreeView::mousePressEvent(QMouseEvent* event)
{
    // Set before Qt handles the press, because the press itself can open or close a node and the
    // handlers may ask InMouseClick().
    inMouseClick_ = true;
    QTreeWidget::mousePressEvent(event);
}

void TTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    inMouseClick_ = true;
    QTreeWidget::mouseDoubleClickEvent(event);
}

void TTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    // The flag falls when the function is left, by an exception too, so OnClick still sees
    // InMouseClick() as true.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{inMouseClick_};
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        Fire(OnClick, this);
}

void TTreeView::keyPressEvent(QKeyEvent* event)
{
    // The keyboard's click: the node the arrows reached is chosen with Enter
    // or Space, as a click on it would choose it.
    const int key = event->key();
    const bool choose = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    // The keypad's Enter carries KeypadModifier, so that one is ignored; with Ctrl, Shift or Alt
    // the key goes to Qt as usual.
    const bool plain = (event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) == Qt::NoModifier;
    if (choose && plain && OnClick && currentItem()) {
        event->accept();
        Fire(OnClick, this);
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
