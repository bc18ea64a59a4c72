#pragma once
// A titled box of radio buttons, one per item, laid out in columns.
// OnClick follows every change of ItemIndex, from the user or from code. An
// index set before the items exist takes effect when they come, as a form
// resource's does.
#include <QButtonGroup>
#include <QGroupBox>
#include <vector>

#include "platform/vcl/Control.h"

class TRadioGroup : public TControlOf<QGroupBox> {
public:
    TRadioGroup(QWidget* parent, const std::string& name = {});

    std::string Caption() const { return title().toStdString(); }
    void SetCaption(const std::string& caption) { setTitle(QString::fromStdString(caption)); }
    void ApplyCaption(const std::string& text) override { SetCaption(text); }

    void SetItems(const std::vector<std::string>& items);
    std::vector<std::string> Items() const;
    void ApplyItems(const std::string& lines) override;
    void SetColumns(int columns);
    int ItemIndex() const;
    void SetItemIndex(int index);

    TNotifyEvent OnClick;

private:
    void Rebuild(const QStringList& items);
    QButtonGroup* group_;
    int columns_ = 1;
    int index_ = -1; // the checked item, kept across a rebuild of the items
};
