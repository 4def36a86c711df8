/*
 * Builds one check box per order column from the stored shown states. Each click is stored at once
 * through WorkingTables, and only then is the caller's callback run. The boxes sit at fixed
 * positions, 25 pixels apart.
 */
#include "orders/columndialog.h"

#include "app/interfacelanguage.h"
#include "common/error.h"
#include "orders/workingorders.h"
#include "widgets/prompter.h"

#include <QCoreApplication>

namespace quillerby {

ColumnDialog::ColumnDialog(DataModule& dm, Prompter& prompter, std::function<void(int, bool)> columnToggled,
                           QWidget* parent)
    : QDialog(parent), m_dm(dm), m_prompter(prompter), m_columnToggled(std::move(columnToggled)) {
    setObjectName(QStringLiteral("Form12"));
    setWindowTitle(tr("Show Hide Column"));
    setFixedSize(197, 718);
    QFont f = font();
    f.setFamily(QStringLiteral("Segoe UI"));
    setFont(f);

    // Every box starts unchecked when the stored states cannot be read.
    QVector<bool> shown(kOrderColumnCount, false);
    try {
        shown = WorkingTables(m_dm).shownColumns();
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
    for (int i = 0; i < kOrderColumnCount; ++i) {
        auto* box = new QCheckBox(QCoreApplication::translate("ProcessedOrdersWindow", kOrderColumns[i].caption), this);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        box->setProperty("tag", i);
        // Box i sits at y = 30 + 25 × i, so the third box (i = 2) is at 80.
        box->setGeometry(10, 30 + 25 * i, 177, 21);
        box->setChecked(shown[i]);
        m_boxes << box;
    }
    // Attached after the initial states, so building the dialog changes nothing.
    for (int i = 0; i < kOrderColumnCount; ++i)
        connect(m_boxes[i], &QCheckBox::toggled, this, [this, i](bool on) { toggled(i, on); });
    growToFitLayout(this);
}

void ColumnDialog::toggled(int column, bool shown) {
    try {
        WorkingTables(m_dm).setColumnShown(column, shown);
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
        // A failed store returns before the callback, so the list is not told of the change.
        return;
    }
    if (m_columnToggled)
        m_columnToggled(column, shown);
}

} // namespace quillerby
