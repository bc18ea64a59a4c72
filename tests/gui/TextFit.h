/*
 * Compares the room a style or label leaves for text with what font metrics say the text takes,
 * and turns each shortfall into a short string. CutTexts drives it: it walks the widgets below a
 * root, picks the check by widget class and keeps the non-empty answers, so an empty vector means
 * nothing was found cut. Geometry is read as it stands, so pending layouts must be done before the
 * call. Nothing is changed or remembered between calls.
 */
#pragma once
// Whether the texts of the controls on screen are shown whole: a label, a
// check box, a radio button, a push button, a combo box (its current item and
// its longest one) and a group box title each need their text's width inside
// the part of the control that shows it.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QRegularExpression>
#include <QTextDocument>
#include <string>
#include <vector>

namespace textfit {

inline QString Shown(const QString& text)
{
    QString out = text;
    out.remove(QLatin1Char('&')); // a mnemonic's marker takes no room
    return out;
}

// Lines do not wrap here, so the longest one decides; empty text gives 0.
inline int Widest(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Word wrap cannot help a word wider than the room, so a wrapped text needs at least this width.
inline int WidestWord(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

// "what need > room" when the text needs more than the room; empty when it fits.
inline std::string Over(const std::string& what, int need, int room)
{
    // An exact fit passes: 80 in 80 gives an empty string, 81 in 80 gives "width 81 > 80".
    return need > room ? what + " " + std::to_string(need) + " > " + std::to_string(room) : std::string();
}

// What a label's text needs against what it has; empty when it fits.
inline std::string LabelCut(const QLabel& label)
{
    const QString text = label.text();
    if (text.isEmpty() || !label.pixmap().isNull())
        return {};
    // QLabel's default indent is -1, meaning "let Qt choose"; unclamped, it would widen the room
    // by a pixel.
    const int indent = std::max(0, label.indent());
    const QRect room = label.contentsRect().adjusted(label.margin() + indent, label.margin(),
                                                     -label.margin(), -label.margin());
    const QFontMetrics metrics = label.fontMetrics();
    if (Qt::mightBeRichText(text) && label.textFormat() != Qt::PlainText) {
        QTextDocument document;
        document.setDefaultFont(label.font());
        document.setHtml(text);
        // A text document has a margin of its own by default, which would count as text width.
        document.setDocumentMargin(0);
        // Wrapped rich text is passed unmeasured. Otherwise the cast and the -1 forgive under two
        // pixels: an ideal width of 100.6 counts as 99.
        return label.wordWrap() ? std::string() : Over("width", int(document.idealWidth()) - 1, room.width());
    }
    const QString shown = label.textFormat() == Qt::PlainText ? text : Shown(text);
    if (label.wordWrap()) {
        if (std::string cut = Over("word", WidestWord(metrics, shown), room.width()); !cut.empty())
            return cut;
        // Both sides are the whole label's, margins included, so `room` must not be used here.
        return Over("height", label.heightForWidth(label.width()), label.height());
    }
    if (std::string cut = Over("width", Widest(metrics, shown), room.width()); !cut.empty())
        return cut;
    const int lines = static_cast<int>(shown.count(QLatin1Char('\n'))) + 1;
    // The last line needs no leading below it, and one pixel is forgiven. Three lines at spacing
    // 16 and leading 1 need 48, so a room of 46 passes and 45 is reported. A single line's height
    // is not checked.
    if (lines > 1 && lines * metrics.lineSpacing() > room.height() + metrics.leading() + 1)
        return std::to_string(lines) + " lines in " + std::to_string(room.height());
    return {};
}

inline std::string ButtonCut(const QAbstractButton& button)
{
    if (button.text().isEmpty())
        return {};
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    // The style's contents rectangle for a check box or radio button leaves out the indicator.
    // Button classes other than these three are not measured.
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(&button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(&button))
        contents = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<const QPushButton*>(&button))
        return {};
    const QRect room = button.style()->subElementRect(contents, &option, &button);
    // The icon shares the contents with the text: one 16 wide takes 20 with its gap.
    const int icon = button.icon().isNull() ? 0 : button.iconSize().width() + 4;
    return Over("width", Widest(button.fontMetrics(), Shown(button.text())) + icon, room.width());
}

inline std::string ComboCut(const QComboBox& combo)
{
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    const QRect room = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    // The label is drawn a pixel in from each side of the field.
    const int usable = room.width() - 2;
    const QFontMetrics metrics = combo.fontMetrics();
    const QString current = combo.currentText();
    // Tested apart from the items, since an editable box can hold text that is in none of them.
    if (std::string cut = Over("current \"" + current.toStdString() + "\"", metrics.horizontalAdvance(current), usable);
        !cut.empty())
        return cut;
    // Stops at the first item too wide, which need not be the widest.
    for (int i = 0; i < combo.count(); ++i) {
        const QString item = combo.itemText(i);
        if (std::string cut = Over("item \"" + item.toStdString() + "\"", metrics.horizontalAdvance(item), usable);
            !cut.empty())
            return cut;
    }
    return {};
}

inline std::string GroupTitleCut(const QGroupBox& box)
{
    if (box.title().isEmpty())
        return {};
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    // The check box takes room before the title, so the style must know of it to place the label.
    if (box.isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect label = box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    const int width = box.fontMetrics().horizontalAdvance(Shown(box.title()));
    // QRect::right() is the last pixel inside, hence the +1: a label at 9, 60 wide, needs 69.
    // Taking the larger value keeps a label rectangle narrower than its text from hiding a cut.
    return Over("title", std::max(label.right() + 1, width), box.width());
}

// "name (kind): what is cut" for every control shown below `root` whose text
// does not fit it.
inline std::vector<std::string> CutTexts(const QWidget& root)
{
    std::vector<std::string> found;
    auto note = [&](const QWidget& widget, const char* kind, const std::string& cut) {
        if (!cut.empty())
            found.push_back(widget.objectName().toStdString() + " (" + kind + "): " + cut);
    };
    for (const QWidget* widget : root.findChildren<const QWidget*>()) {
        // Also skips widgets whose parent is hidden, such as those on a page not open; with `root`
        // itself hidden the result is empty.
        if (!widget->isVisible())
            continue;
        if (auto* label = qobject_cast<const QLabel*>(widget))
            note(*label, "label", LabelCut(*label));
        else if (auto* button = qobject_cast<const QAbstractButton*>(widget))
            note(*button, "button", ButtonCut(*button));
        else if (auto* combo = qobject_cast<const QComboBox*>(widget))
            note(*combo, "combo box", ComboCut(*combo));
        else if (auto* box = qobject_cast<const QGroupBox*>(widget))
            note(*box, "group box", GroupTitleCut(*box));
    }
    return found;
}

} // namespace textfit
