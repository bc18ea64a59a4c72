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

private:
    QTableView* grid_;
    int titleRows_ = 0;
};
