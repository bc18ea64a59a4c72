#include "app/SheetBuilder.h"

#include <QEvent>
#include <QGridLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_map>
#include <utility>

#include "device/ParamTableSet.h"
#include "lib/Assert.h"
#include "platform/StringTable.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/ColumnFlowLayout.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/ScrollBar.h"

namespace {
// Grid columns of one row; a wrapped group box starts its next rows one spare
// column further on.
enum GridColumn { kCaption = 0, kEditor = 1, kValue = 2, kUnit = 3, kColumnsPerRow = 5 };

constexpr int kEditWidth = 80;
constexpr int kWideEditWidth = 112; // "-1,234567e+00", the longest value text an edit shows
constexpr int kValueWidth = 56;
constexpr int kItemValueWidth = 120;
constexpr int kScrollWidth = 160;
// A longer caption wraps, so that three columns of group boxes fit beside the tree.
constexpr int kCaptionWrapWidth = 160;

const tParamTextRecord* FindPmText(std::string_view param)
{
    // Newest sets first: they carry the current short names.
    static const auto texts = [] {
        std::unordered_map<std::string_view, const tParamTextRecord*> found;
        for (unsigned key = kPmSetCount; key >= 1; --key) {
            const tParamTableSet* set = PmParamTableSet(key);
            for (std::uint32_t i = 0; set && i < set->textCount; ++i)
                found.emplace(set->records[i].name, &set->texts[i]);
        }
        return found;
    }();
    auto it = texts.find(param);
    return it == texts.end() ? nullptr : it->second;
}

// A parameter's caption shows exactly while its editor or its value does, so
// that no rule, description or access level leaves a name beside an empty
// cell. A parameter row with neither never shows its caption.
class CaptionFollower : public QObject {
public:
    CaptionFollower(TLabel* caption, std::vector<TControl*> partners)
        : QObject(caption), caption_(caption), partners_(std::move(partners))
    {
        caption_->installEventFilter(this);
        for (TControl* partner : partners_)
            partner->AsWidget()->installEventFilter(this);
        Follow();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
            Follow();
        return false;
    }

private:
    void Follow()
    {
        if (following_)
            return;
        following_ = true;
        bool shown = false;
        for (TControl* partner : partners_)
            shown = shown || partner->Visible();
        if (caption_->Visible() != shown)
            caption_->SetVisible(shown);
        following_ = false;
    }

    TLabel* caption_;
    std::vector<TControl*> partners_;
    bool following_ = false;
};

// A value label that may wrap: it keeps one line while its text fits the
// widest a value column gets, and only a longer text wraps. (A plain wrapping
// label asks for half or a quarter of that width and breaks a short marking
// into three lines.) However narrow its column, it keeps room for its longest
// word: a layout squeezing it to a fixed minimum cut "Выключено".
class ValueLabel : public TLabel {
public:
    ValueLabel(QWidget* parent, const std::string& name, int least) : TLabel(parent, name), least_(least) {}
    QSize sizeHint() const override
    {
        if (!wordWrap())
            return TLabel::sizeHint().expandedTo(QSize(least_, 0));
        const int width = std::clamp(TextWidth(text()), LeastWidth(), std::max(LeastWidth(), maximumWidth()));
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override
    {
        if (!wordWrap())
            return TLabel::minimumSizeHint().expandedTo(QSize(least_, 0));
        const int width = LeastWidth();
        return {width, heightForWidth(width)};
    }

private:
    int TextWidth(const QString& text) const
    {
        const QMargins margins = contentsMargins();
        return fontMetrics().horizontalAdvance(text) + margins.left() + margins.right();
    }
    int LeastWidth() const
    {
        int widest = 0;
        for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = std::max(widest, TextWidth(word));
        return std::max(least_, widest);
    }
    int least_;
};

TControl* MakeEditor(QWidget* box, const SheetLine& line)
{
    const std::string name = line.editor;
    switch (line.kind) {
    case SheetCell::Edit:
    case SheetCell::WideEdit: {
        auto* edit = new TEdit(box, name);
        edit->setFixedWidth(line.kind == SheetCell::WideEdit ? kWideEditWidth : kEditWidth);
        return edit;
    }
    case SheetCell::Combo: {
        auto* combo = new TComboBox(box, name);
        // The items come from the device's menus later; the box follows them.
        combo->SetWidthFollowsItems();
        combo->SetLeastWidth(kEditWidth);
        return combo;
    }
    case SheetCell::CheckBox: return new TCheckBox(box, name);
    case SheetCell::ScrollBar: {
        auto* bar = new TScrollBar(box, name);
        bar->SetMin(0);
        bar->SetMax(63); // the display's contrast steps
        bar->setFixedWidth(kScrollWidth);
        return bar;
    }
    case SheetCell::Button: return new TButton(box, name);
    case SheetCell::None: break;
    }
    return nullptr;
}
} // namespace

std::string PmParamShortName(std::string_view param, int language)
{
    const tParamTextRecord* text = FindPmText(param);
    return text ? text->GetName(language) : std::string();
}

void SheetControls::BuildAtFirstNeed(std::function<void()> build) { build_ = std::move(build); }

void SheetControls::EnsureBuilt() const
{
    if (!build_)
        return;
    // Cleared first: the builder itself looks controls up as it goes.
    const std::function<void()> build = std::exchange(build_, nullptr);
    {
        // Cleared however the build ends.
        struct Building {
            bool& flag;
            explicit Building(bool& f) : flag(f) { flag = true; }
            ~Building() { flag = false; }
        } building(building_);
        build();
    }
    for (const std::function<void()>& use : std::exchange(whenBuilt_, {}))
        use();
}

void SheetControls::WhenBuilt(std::function<void()> use)
{
    if (Built() && !building_)
        use();
    else
        whenBuilt_.push_back(std::move(use));
}

TControl* SheetControls::Find(std::string_view name) const
{
    EnsureBuilt();
    auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second;
}

TControl* SheetControls::Require(std::string_view name) const
{
    TControl* control = Find(name);
    KANTRELO_ASSERT(control != nullptr && "a sheet table names every bound control");
    return control;
}

void SheetControls::Add(TControl* control)
{
    const bool inserted = controls_.emplace(control->Name(), control).second;
    KANTRELO_ASSERT(inserted && "control names are unique across the sheets");
}

void SheetControls::ApplyParamCaptions(int language) const
{
    if (!Built())
        return;
    for (const ParamCaption& caption : paramCaptions_)
        caption.label->SetCaption(PmParamShortName(caption.param, language));
    for (TLabel* caption : captions_) {
        const bool wrap = caption->fontMetrics().horizontalAdvance(caption->text()) > kCaptionWrapWidth;
        caption->setWordWrap(wrap);
        caption->setMinimumWidth(wrap ? kCaptionWrapWidth : 0);
        caption->setMaximumWidth(wrap ? kCaptionWrapWidth : QWIDGETSIZE_MAX);
    }
}

void SheetControls::Build(TTabSheet& sheet, const SheetTable& table)
{
    // The columns of group boxes flow: where the window leaves too little
    // width, the later ones go below rather than out of view. A page of its
    // own on the sheet goes above them, into the outer box.
    auto* outer = new QVBoxLayout(&sheet);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(4);
    auto* columns = new ColumnFlowLayout;
    columns->setSpacing(4);
    outer->addLayout(columns);
    std::vector<QVBoxLayout*> stacks;
    QGridLayout* grid = nullptr;
    TGroupBox* box = nullptr;
    int rowsPerColumn = 0;
    int row = 0;

    for (const SheetLine& line : table.lines) {
        if (line.group) {
            box = new TGroupBox(&sheet, line.group);
            Add(box);
            while (static_cast<int>(stacks.size()) <= line.column) {
                stacks.push_back(new QVBoxLayout);
                columns->addLayout(stacks.back());
            }
            stacks[line.column]->addWidget(box);
            grid = new QGridLayout(box);
            grid->setContentsMargins(6, 4, 6, 4);
            grid->setHorizontalSpacing(4);
            grid->setVerticalSpacing(2);
            rowsPerColumn = line.rowsPerColumn;
            row = 0;
            continue;
        }
        KANTRELO_ASSERT(box != nullptr && "a sheet table starts with a group line");
        const int gridRow = rowsPerColumn > 0 ? row % rowsPerColumn : row;
        const int offset = rowsPerColumn > 0 ? (row / rowsPerColumn) * kColumnsPerRow : 0;
        ++row;

        TLabel* caption = nullptr;
        std::vector<TControl*> partners;
        if (*line.caption) {
            caption = new TLabel(box, line.caption);
            caption->SetUnitsWhole(true);
            Add(caption);
            caption->SetVisible(!line.hidden);
            grid->addWidget(caption, gridRow, offset + kCaption);
            captions_.push_back(caption);
            if (*line.param && LoadCaption("Form1", line.caption).empty())
                paramCaptions_.push_back({caption, line.param});
        }
        if (TControl* editor = MakeEditor(box, line)) {
            Add(editor);
            // A check box or button without a caption takes the caption's place.
            const int column = *line.caption ? kEditor : kCaption;
            const int span = *line.caption ? 1 : kValue - column;
            grid->addWidget(editor->AsWidget(), gridRow, offset + column, 1, span, Qt::AlignLeft);
            partners.push_back(editor);
        }
        if (*line.value) {
            auto* value = new ValueLabel(box, line.value, kValueWidth);
            value->SetUnitsWhole(true);
            Add(value);
            if ((line.kind == SheetCell::Combo || line.kind == SheetCell::None) && !line.wholeValue) {
                // An item text can be long; it wraps rather than widen the column.
                value->setWordWrap(true);
                value->setMaximumWidth(kItemValueWidth);
            }
            value->SetVisible(!line.hidden);
            grid->addWidget(value, gridRow, offset + kValue);
            partners.push_back(value);
        }
        if (*line.unit) {
            auto* unit = new TLabel(box, line.unit);
            Add(unit);
            unit->SetVisible(!line.hidden);
            grid->addWidget(unit, gridRow, offset + kUnit);
        }
        // A heading row (no parameter) stands on its own.
        if (caption && *line.param)
            new CaptionFollower(caption, std::move(partners));
    }
    for (QVBoxLayout* stack : stacks)
        stack->addStretch(1);
}
