#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QVector>
#include <functional>

namespace quillerby {

class DataModule;
class Prompter;

// "Show Hide Column": one check box per list column, checked when the column is shown. A click stores the
// new state at once and calls `columnToggled(column, shown)` so the list follows. Built anew each time.
class ColumnDialog : public QDialog {
    Q_OBJECT
public:
    ColumnDialog(DataModule& dm, Prompter& prompter, std::function<void(int, bool)> columnToggled,
                 QWidget* parent = nullptr);

    QCheckBox* checkBox(int column) const { return m_boxes.value(column); }

private:
    void toggled(int column, bool shown);

    DataModule& m_dm;
    Prompter& m_prompter;
    std::function<void(int, bool)> m_columnToggled;
    QVector<QCheckBox*> m_boxes;
};

} // namespace quillerby
