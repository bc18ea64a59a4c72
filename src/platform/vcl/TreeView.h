#pragma once
// A tree of text nodes, each carrying an integer of the caller's (the page
// index of the page tree, a register number). Events follow the VCL's:
// OnChange when the selected node changes (also in code), OnClick for every
// mouse click in the tree, the one on an expand button included, and for
// Enter or Space on the selected node (the arrow keys only move), and
// OnExpanding/OnCollapsing before the user opens or closes a node, which they
// may refuse. Opening or closing a node in code asks nobody.
#include <QTreeWidget>

#include "platform/vcl/Control.h"

class TTreeNode : public QTreeWidgetItem {
public:
    TTreeNode(const std::string& text, intptr_t data);
    std::string Text() const { return text(0).toStdString(); }
    void SetText(const std::string& text) { setText(0, QString::fromStdString(text)); }
    intptr_t Data = 0;

    TTreeNode* Parent() const { return static_cast<TTreeNode*>(parent()); }
    int Count() const { return childCount(); }
    TTreeNode* Item(int index) const { return static_cast<TTreeNode*>(child(index)); }
    int Level() const;
    int Index() const; // among its siblings
    // Position in the whole tree, counting every node above it in display order,
    // the children of closed nodes too.
    int AbsoluteIndex() const;
    bool Expanded() const { return isExpanded(); }
    void SetExpanded(bool expanded);
};

using TTVChangingEvent = std::function<void(TObject* sender, TTreeNode* node, bool& allow)>;

class TTreeView : public TControlOf<QTreeWidget> {
public:
    TTreeView(QWidget* parent, const std::string& name = {});

    // A new top-level node after the last one.
    TTreeNode* Add(const std::string& text, intptr_t data = 0);
    // A new last child of `parent` (a top-level node when null).
    TTreeNode* AddChild(TTreeNode* parent, const std::string& text, intptr_t data = 0);
    // Removes every node; OnChange does not fire for it (handlers need not
    // meet a tree without a selection halfway through a refill).
    void Clear();
    // Every node, in display order.
    int Count() const;
    TTreeNode* Item(int absoluteIndex) const;
    TTreeNode* GetFirstNode() const;
    TTreeNode* Selected() const;
    void SetSelected(TTreeNode* node);

    TNotifyEvent OnClick;
    TNotifyEvent OnChange;
    TTVChangingEvent OnExpanding;
    TTVChangingEvent OnCollapsing;

    // True from a mouse press in the tree to the end of its release: an
    // expansion seen meanwhile comes with a click, one by the keyboard does not.
    bool InMouseClick() const { return inMouseClick_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UserToggled(QTreeWidgetItem* item, bool expanded);
    bool inMouseClick_ = false;
    bool undoing_ = false;
    bool clearing_ = false;
};
