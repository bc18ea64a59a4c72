#pragma once
// The title rows of a string grid held in place while its cells scroll, as
// the VCL's fixed rows stay: a second view over the same cells that shows only
// the title rows, laid over the top of the grid and scrolled sideways with it.
#include <QTableView>

class GridTitleRows : public QTableView {
public:
    explicit GridTitleRows(QTableView* grid);
    // Follows the grid's title row count, sizes and scroll position.
    void Update(int titleRows);

    // The view is cut to the title rows' height and never scrolls up or
    // down, so it shows them alone without hiding the rows below (hidden
    // rows would make every row added to a long grid cost the whole grid).
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QTableView* grid_;
    int titleRows_ = 0;
};
