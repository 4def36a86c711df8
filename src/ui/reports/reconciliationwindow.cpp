/*
 * Builds the reconciliation window: period pickers, a summary grid per status, a list of
 * differences and the buttons that act on it. compare() runs a Reconciliation for the chosen dates
 * (inside the operation gate when one is set) and keeps the result in m_report. showReport() fills
 * both grids from that report, and m_report then drives updateButtons, selectedOrders, export and
 * print. syncSelectedAgain stores the selected orders again, leaves a note in m_syncNote and calls
 * compare, so the note appears beside the new outcome. selectedOrders treats a row of the
 * differences list as the same index in m_report->differences.
 */
#include "reports/reconciliationwindow.h"

#include "common/error.h"
#include "config/datamodule.h"
#include "report/export/tableexport.h"
#include "report/model/dataset.h"
#include "report/sales/salesreports.h"
#include "reports/previewwindow.h"
#include "widgets/operationgate.h"
#include "widgets/prompter.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quillerby {

namespace {

const QColor kAgrees(0xC8, 0xEB, 0xC8);
const QColor kDiffers(0xF6, 0xC6, 0xC2);

// Cells can be selected but not edited, because the flags leave out ItemIsEditable. By default the
// text is left-aligned and centred vertically.
QTableWidgetItem* item(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* i = new QTableWidgetItem(text);
    i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    i->setTextAlignment(align);
    return i;
}

} // namespace

ReconciliationWindow::ReconciliationWindow(DataModule& dm, Prompter& prompter, ShopAccess shop,
                                           QWidget* parent)
    : QWidget(parent), m_dm(dm), m_prompter(prompter), m_shop(std::move(shop)) {
    setObjectName(QStringLiteral("ReconciliationWindow"));
    setWindowTitle(tr("Reconciliation"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* top = new QHBoxLayout;
    // The ISO-style display format keeps the dates the same in every locale; the calendar popup
    // lets a date be picked with the mouse.
    const auto dateEdit = [this](const char* name) {
        auto* e = new QDateEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return e;
    };
    m_from = dateEdit("FromDate");
    m_to = dateEdit("ToDate");
    top->addWidget(new QLabel(tr("From:"), this));
    top->addWidget(m_from);
    top->addSpacing(8);
    top->addWidget(new QLabel(tr("To:"), this));
    top->addWidget(m_to);
    m_compare = new QPushButton(tr("Compare"), this);
    m_compare->setObjectName(QStringLiteral("CompareButton"));
    top->addSpacing(8);
    top->addWidget(m_compare);
    m_outcome = new QLabel(this);
    m_outcome->setObjectName(QStringLiteral("OutcomeLabel"));
    top->addSpacing(16);
    top->addWidget(m_outcome, 1);

    // Six columns: status, the three places, then the two differences. The fixed height of 160
    // holds only until showReport sizes the grid to its rows.
    m_summary = new QTableWidget(0, 6, this);
    m_summary->setObjectName(QStringLiteral("SummaryGrid"));
    m_summary->setHorizontalHeaderLabels(
        {tr("Status"), tr("Shop: orders / total"), tr("Local history: orders / total"),
         tr("Accounting: bills / total"), tr("History less shop"), tr("Bills less history")});
    m_summary->verticalHeader()->hide();
    m_summary->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_summary->setSelectionMode(QAbstractItemView::NoSelection);
    m_summary->setFixedHeight(160);

    m_differences = new QTableWidget(0, 6, this);
    m_differences->setObjectName(QStringLiteral("DifferencesGrid"));
    m_differences->setHorizontalHeaderLabels(Reconciliation::tableHeaders());
    m_differences->verticalHeader()->hide();
    m_differences->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_differences->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_differences->setWordWrap(false);
    QHeaderView* h = m_differences->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setStretchLastSection(true);
    // Only the first five columns get a starting width; the sixth stretches to the window edge.
    // Taking the larger of the width and the header's size hint keeps each caption whole.
    const int widths[] = {190, 70, 130, 130, 130};
    for (int column = 0; column < 5; ++column)
        m_differences->setColumnWidth(column, std::max(widths[column], h->sectionSizeHint(column)));

    auto* buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        return b;
    };
    m_syncAgain = button("SyncAgainButton", tr("Sync these orders again"));
    m_openInShop = button("OpenInShopButton", tr("Open in the shop"));
    buttons->addStretch(1);
    m_export = button("ExportButton", tr("Export"));
    m_print = button("PrintButton", tr("Print"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(new QLabel(tr("Summary"), this));
    layout->addWidget(m_summary);
    layout->addWidget(new QLabel(tr("Differences"), this));
    layout->addWidget(m_differences, 1);
    layout->addLayout(buttons);

    // Only fills the date boxes; nothing is compared until Compare is pressed.
    const auto [from, to] = Reconciliation::defaultPeriod(QDate::currentDate());
    setPeriod(from, to);
    connect(m_compare, &QPushButton::clicked, this, [this] { compare(); });
    connect(m_syncAgain, &QPushButton::clicked, this, &ReconciliationWindow::syncSelectedAgain);
    connect(m_openInShop, &QPushButton::clicked, this, &ReconciliationWindow::openSelectedInShop);
    connect(m_export, &QPushButton::clicked, this, &ReconciliationWindow::exportList);
    connect(m_print, &QPushButton::clicked, this, &ReconciliationWindow::print);
    connect(m_differences, &QTableWidget::itemSelectionChanged, this, &ReconciliationWindow::updateButtons);
    // No report exists yet, so Export, Print, Sync and Open all start disabled.
    updateButtons();
    resize(960, 620);
}

// With a null gate, compare and syncSelectedAgain run without waiting for other operations. With a
// gate, its busyChanged re-enables or disables the buttons.
void ReconciliationWindow::setOperationGate(OperationGate* gate) {
    m_gate = gate;
    if (gate)
        connect(gate, &OperationGate::busyChanged, this, &ReconciliationWindow::updateButtons);
    updateButtons();
}

void ReconciliationWindow::setPeriod(const QDate& from, const QDate& to) {
    m_from->setDate(from);
    m_to->setDate(to);
}

// Used as the title of the printed document.
QString ReconciliationWindow::periodText() const {
    // Each date embedded left to right, so that an Arabic line does not turn it around.
    const auto date = [](const QDate& d) { return QChar(0x202A) + d.toString(Qt::ISODate) + QChar(0x202C); };
    return tr("Orders of %1 to %2").arg(date(m_from->date()), date(m_to->date()));
}

bool ReconciliationWindow::compare() {
    // The scope is held for the whole method, so the gate stays busy until the report is shown or
    // the error is told. When the scope cannot become active, the method returns false and the
    // previous report is left untouched.
    std::optional<OperationScope> scope;
    if (m_gate) {
        scope.emplace(*m_gate);
        if (!scope->active())
            return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The progress callback repaints the window but skips user input, so no clicks are handled
    // partway through the run.
    try {
        m_report = Reconciliation(m_dm, m_shop)
                       .run(
                           m_from->date(), m_to->date(),
                           [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); },
                           // The shop asked us to wait: say so where the outcome will be.
                           [this](const QString& text) {
                               // An empty message leaves the label as it is.
                               if (!text.isEmpty())
                                   m_outcome->setText(text);
                           });
    } catch (const Error& e) {
        // The cursor is restored on both paths; on failure m_report keeps the previous comparison.
        QApplication::restoreOverrideCursor();
        m_prompter.error(e.message(), this);
        return false;
    }
    QApplication::restoreOverrideCursor();
    showReport();
    return true;
}

// Precondition: m_report holds a value. Columns 3 and 5 are hidden when the books were not
// compared, so no empty accounting figures are shown.
void ReconciliationWindow::showReport() {
    const ReconciliationReport& r = *m_report;
    m_summary->setColumnHidden(3, !r.accountingCompared);
    m_summary->setColumnHidden(5, !r.accountingCompared);
    m_summary->setRowCount(int(r.summary.size()));
    const auto cell = [this](const PlaceTotals& t) {
        // Embedded left to right: in an Arabic row the count stays before the total.
        return QChar(0x202A) + QStringLiteral("%1 / %2").arg(t.count).arg(m_dm.formatAmount(t.total)) +
               QChar(0x202C);
    };
    for (int row = 0; row < r.summary.size(); ++row) {
        const StatusSummary& s = r.summary[row];
        // A status that is empty is shown as "(not on the shop)".
        m_summary->setItem(row, 0, item(s.status.isEmpty() ? tr("(not on the shop)") : s.status));
        m_summary->setItem(row, 1, item(cell(s.shop), Qt::AlignRight | Qt::AlignVCenter));
        // "—" marks a place that was not compared; such a cell also gets no background.
        auto* local =
            item(s.localCompared ? cell(s.local) : QStringLiteral("—"), Qt::AlignRight | Qt::AlignVCenter);
        auto* accounting = item(cell(s.accounting), Qt::AlignRight | Qt::AlignVCenter);
        // The status and shop cells take the colour for the row as a whole: the agreeing colour
        // only when both the history and the books agree.
        const QColor rowColour = s.localAgrees && s.accountingAgrees ? kAgrees : kDiffers;
        for (int c = 0; c < 2; ++c)
            m_summary->item(row, c)->setBackground(rowColour);
        if (s.localCompared)
            local->setBackground(s.localAgrees ? kAgrees : kDiffers);
        if (s.accountingCompared)
            accounting->setBackground(s.accountingAgrees ? kAgrees : kDiffers);
        m_summary->setItem(row, 2, local);
        m_summary->setItem(row, 3, accounting);
        // Signed figures, "0" where the places agree; the bills' column only where they are compared.
        const auto difference = [&](int column, bool compared, bool agrees, const PlaceTotals& d) {
            QString text;
            if (compared && agrees)
                text = QStringLiteral("0");
            else if (compared)
                text = QChar(0x202A) +
                       QStringLiteral("%1 / %2").arg(
                           d.count > 0 ? QStringLiteral("+%1").arg(d.count) : QString::number(d.count),
                           (d.total > 0 ? QStringLiteral("+") : QString()) + m_dm.formatAmount(d.total)) +
                       QChar(0x202C);
            auto* cellItem = item(text, Qt::AlignRight | Qt::AlignVCenter);
            if (compared)
                cellItem->setBackground(agrees ? kAgrees : kDiffers);
            m_summary->setItem(row, column, cellItem);
        };
        difference(4, s.localCompared, s.localAgrees, Reconciliation::historyDifference(s));
        difference(5, s.accountingCompared, s.accountingAgrees, Reconciliation::billsDifference(s));
    }

    // Every status row in sight (up to eight; a scroll bar beyond), the list below taking the rest.
    const int shown = std::clamp(int(r.summary.size()), 3, 8);
    const int rowHeight = m_summary->verticalHeader()->defaultSectionSize();
    m_summary->setFixedHeight(m_summary->horizontalHeader()->height() + shown * rowHeight +
                              2 * m_summary->frameWidth() + 2);

    const QList<QStringList> rows = Reconciliation::tableRows(r);
    // Old items are dropped before the row count changes, so rows from an earlier comparison do
    // not linger.
    m_differences->clearContents();
    m_differences->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        for (int c = 0; c < rows[row].size(); ++c) {
            QTableWidgetItem* i = item(rows[row][c]);
            i->setToolTip(rows[row][c]);
            // Columns 1 to 4 hold the order and the figures, so they are right-aligned; the kind
            // and "What to do" columns stay left-aligned.
            if (c == 1 || (c >= 2 && c <= 4))
                i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_differences->setItem(row, c, i);
        }
    }
    // Every caption and value readable; "What to do" takes the rest.
    for (int c = 0; c < 5; ++c) {
        const int before = m_differences->columnWidth(c);
        m_differences->resizeColumnToContents(c);
        m_differences->setColumnWidth(c, std::max(before, std::min(m_differences->columnWidth(c), 320)));
    }
    const QString outcome =
        r.agrees() ? tr("Everything agrees.") : tr("Differences: %1").arg(r.differences.size());
    // The sync note is shown once, in front of this outcome, and then cleared.
    m_outcome->setText(m_syncNote.isEmpty() ? outcome : m_syncNote + QLatin1Char(' ') + outcome);
    m_syncNote.clear();
    QPalette p = m_outcome->palette();
    p.setColor(QPalette::WindowText, r.agrees() ? QColor(0x1B, 0x6E, 0x20) : QColor(0xB0, 0x1E, 0x14));
    m_outcome->setPalette(p);
    updateButtons();
}

// Several selected cells in one row count once, because the QSet collects the row numbers. Sorting
// keeps the table's order. A row with no matching difference is skipped, and an order listed on
// several rows appears only once. Without a report, the result is empty.
QStringList ReconciliationWindow::selectedOrders() const {
    QStringList ids;
    QSet<int> rows;
    for (const QModelIndex& i : m_differences->selectionModel()->selectedRows())
        rows.insert(i.row());
    QList<int> ordered(rows.begin(), rows.end());
    std::sort(ordered.begin(), ordered.end());
    for (int row : ordered)
        if (m_report && row < m_report->differences.size() &&
            !ids.contains(m_report->differences[row].orderId))
            ids << m_report->differences[row].orderId;
    return ids;
}

// "Open in the shop" ignores the gate because it only opens the browser. Export needs at least one
// difference, but Print works for any report, even one that agrees.
void ReconciliationWindow::updateButtons() {
    const bool busy = m_gate && m_gate->busy();
    const bool listed = m_report && !m_report->differences.isEmpty();
    const bool selected = listed && m_differences->selectionModel()->hasSelection();
    m_compare->setEnabled(!busy);
    m_syncAgain->setEnabled(!busy && selected);
    m_openInShop->setEnabled(selected);
    m_export->setEnabled(listed);
    m_print->setEnabled(m_report.has_value());
}

void ReconciliationWindow::syncSelectedAgain() {
    const QStringList ids = selectedOrders();
    if (ids.isEmpty())
        return;
    {
        std::optional<OperationScope> scope;
        if (m_gate) {
            scope.emplace(*m_gate);
            if (!scope->active())
                return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            const SyncAgainResult r = Reconciliation(m_dm, m_shop).syncAgain(ids);
            QApplication::restoreOverrideCursor();
            // Emitted before the new comparison, so listeners see the changed history first.
            emit ordersChanged();
            // Said beside the outcome of the comparison that follows, until the next one.
            m_syncNote = tr("Stored again from the shop: %1; removed from the history: %2.")
                             .arg(r.stored)
                             .arg(r.removed);
        } catch (const Error& e) {
            QApplication::restoreOverrideCursor();
            m_prompter.error(e.message(), this);
            // On failure there is no new comparison, and no note is kept.
            return;
        }
    }
    compare();
}

// Opens one address per distinct selected order.
void ReconciliationWindow::openSelectedInShop() {
    for (const QString& id : selectedOrders())
        m_prompter.openUrl(Reconciliation::adminUrl(m_shop.website, id));
}

// Before any comparison this writes only the headers. Errors from exportTable reach the caller.
void ReconciliationWindow::exportTo(const QString& path) const {
    report::ExportTable table;
    table.title = windowTitle();
    table.headers = Reconciliation::tableHeaders();
    if (m_report)
        for (const QStringList& r : Reconciliation::tableRows(*m_report)) {
            QVariantList row;
            for (const QString& c : r)
                row << c;
            table.rows << row;
        }
    report::exportTable(table, path);
}

void ReconciliationWindow::exportList() {
    // The prompter supplies the path, so any Error thrown by exportTo is for the prompter to
    // handle.
    m_prompter.exportList([this](const QString& path) { exportTo(path); }, this);
}

// The dataset's six field names follow the order of tableRows' columns: kind, order, the three
// places, then the action.
report::PreparedDocument ReconciliationWindow::printDocument() const {
    QList<QVariantList> rows;
    if (m_report)
        for (const QStringList& r : Reconciliation::tableRows(*m_report))
            rows << QVariantList(r.begin(), r.end());
    return report::prepareReconciliation(
        periodText(), std::make_shared<report::MemoryDataset>(
                          QStringList{"kind", "order", "shop", "local", "accounting", "action"}, rows));
}

void ReconciliationWindow::print() {
    // Does nothing before the first comparison.
    if (!m_report)
        return;
    try {
        // The preview is a child of this window. An Error while laying out the document is shown
        // to the user instead of opening a preview.
        auto* preview = new PreviewWindow(printDocument(), m_prompter, this);
        preview->setWindowTitle(tr("Reconciliation"));
        preview->show();
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

} // namespace quillerby
