#pragma once
// Columns side by side, left-aligned, as long as they fit the width they are
// given; a column that does not fit starts a new band below the others. A
// page laid out in columns for a wide window thus needs no sideways scrolling
// in a narrow one: it grows downwards, and a scroll area around it scrolls
// up and down. Within a band the columns share what width there is between
// their minimum and their preferred widths, as a row of a box layout would.
// A filling column (a page's tree and texts) takes what its band leaves, in
// width and, where the layout is given more height than its bands need, in
// height; it asks for no more than its least height.
#include <QLayout>
#include <vector>

class ColumnFlowLayout : public QLayout {
public:
    explicit ColumnFlowLayout(QWidget* parent = nullptr);
    ~ColumnFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    // A column: usually a box layout holding a stack of widgets.
    void addLayout(QLayout* column);
    // A filling column at `index` (0: the first).
    void insertFillingWidget(int index, QWidget* widget);
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Column {
        QLayoutItem* item;
        bool fills;
    };
    struct Placed {
        QLayoutItem* item;
        QRect box;
        std::size_t band;
    };
    // Where each shown column goes in `area`; the height the bands take.
    int Arrange(const QRect& area, std::vector<Placed>* placed) const;
    std::vector<Column> items_;
};
