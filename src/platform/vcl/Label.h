#pragma once
#include <QHash>
#include <QLabel>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/Control.h"

class TLabel : public TControlOf<QLabel> {
public:
    using TControlOf::TControlOf;
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void ApplyCaption(const std::string& text) override { SetCaption(text); }

    // A wrapping label may break after a slash, which splits a unit such as
    // "т/ч" or "кг/м3" between two lines. With this set, each slash between two
    // letters or digits is shown joined to them (by a word joiner, which has no
    // width; Caption leaves it out), so the label breaks only at its blanks.
    // For captions and values, not for paths.
    void SetUnitsWhole(bool whole) { unitsWhole_ = whole; }

    // A label that shows a file's path: a path longer than the label is shown
    // elided in the middle, so that its start and its file name stay in view,
    // with the whole path in the tooltip. The label asks for the path's width
    // but never widens its layout for it. Caption is the whole path.
    void SetShowsPath(bool path);

    // A text that wraps only where its layout lacks the width for it: the
    // label asks for its text's width on one line and gives way down to its
    // longest word, never below `least`. (A plain wrapping label asks for half
    // or a quarter of that width and breaks a short text into lines however
    // much room its page has.)
    void SetWrapsWhenSqueezed(int least = 0);

    // A label that tells run-time messages (an error, a status, a sentence
    // that names a file): however long the message, in either language, it
    // wraps inside the width its layout gives and never widens its window,
    // on one line where there is room. A path in it may break after a
    // slash. Every dialog shows its errors and statuses so.
    void SetShowsMessages();
    bool ShowsMessages() const { return messages_; }

    // A label that shows changing values (a parameter's value or unit, a
    // count): its size is that of the widest of `texts` (and of any wider
    // text it has shown since), whatever it shows now, and a caption that
    // fits them changes pixels only: its layout and its page are not laid
    // out again. Texts as SetCaption takes them; the same texts again change
    // nothing.
    void ReserveRoomFor(const std::vector<std::string>& texts);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

    // The text's colour; a label given the colour it has already changes
    // nothing (no new palette, no repaint), so a value's colour may be set
    // with every value.
    void SetFontColor(TColor color);
    // The text takes its parent's colour again; as cheap when it has it.
    void ResetFontColor();
    void SetFontBold(bool bold);

    // How many times the label has measured a text with its font outside
    // Qt's own size hints. A value that fits the room reserved for it adds
    // nothing: the reserve is measured once per font.
    int Measurings() const { return measurings_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ShowPathInWidth();
    // What the label adds to its text's width: frame, margins and indent.
    int Surround() const;
    struct Widths {
        QString text;
        QFont font;
        int longestWord = 0; // the least width that breaks no word
        int unbroken = 0;    // the least width that shows the text on the lines it has
        bool valid = false;
    };
    const Widths& Measure() const;
    // The reserve's own measures, for its font.
    struct Reserve {
        std::vector<QString> texts; // as shown
        QFont font;
        int line = 0; // the widest line's advance
        int word = 0; // the longest word's advance
        QString widest; // the text with the widest line
        // Each character's advance in this font, of the reserved texts and
        // the ten digits: a new value made of them is judged by their sum,
        // not measured.
        QHash<char16_t, qreal> advances;
        bool measured = false;
        std::optional<std::pair<QSize, QSize>> hints; // Qt's size and least size hints, the largest of the texts
        std::vector<std::pair<int, int>> heights; // width -> height, the last few asked
    };
    bool Reserved() const { return !reserve_.texts.empty() && !showsPath_; }
    const Reserve& Measured() const;
    std::pair<QSize, QSize> ReservedHints() const;
    bool Fits(const QString& shown) const;
    // The text's advance in the label's font, counted in Measurings.
    int Advance(const QString& text) const;
    // Sets the text without telling the layout, whose hints it does not change.
    void SetTextInPlace(const QString& shown);
    // What QLabel's `measure` gives for each reserved text, the text shown
    // meanwhile and back.
    void ForEachReserved(const std::function<void()>& measure) const;

    static constexpr int kNoSqueeze = -1;

    bool unitsWhole_ = false;
    bool messages_ = false;
    bool showsPath_ = false;
    int squeezedLeast_ = kNoSqueeze; // SetWrapsWhenSqueezed's least width
    mutable Widths measured_;
    mutable Reserve reserve_;
    mutable int measurings_ = 0;
    std::optional<QColor> ownColour_; // what SetFontColor gave, until reset
    QString path_;
};
