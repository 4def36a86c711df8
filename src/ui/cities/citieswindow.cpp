/*
 * Shows the city texts of orders that match no city and the merges in force, and turns the user's
 * selections into merges or undos through CityTable. Each action builds a fresh CityTable over the
 * data module. Afterwards, reload clears both lists and the cached city names and rebuilds them
 * from a prepared table, so the dialog shows the table as it stands after the last step. Every
 * item carries its key in Qt::UserRole: the raw name for an unmatched row and the merge id for a
 * merge row. The actions read those keys, not the shown text.
 */
#include "cities/citieswindow.h"

#include "common/error.h"
#include "config/datamodule.h"
#include "widgets/prompter.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quillerby {

namespace {

// Builds a flat list whose first column takes the spare width while every later column sizes to
// its contents. With {Name, Orders}, the name stretches and the count stays narrow. Last-section
// stretching is off so it does not compete with the first column's stretch.
QTreeWidget* list(const QStringList& headers, QWidget* parent) {
    auto* l = new QTreeWidget(parent);
    l->setRootIsDecorated(false);
    l->setUniformRowHeights(true);
    l->setAlternatingRowColors(true);
    l->setHeaderLabels(headers);
    l->header()->setStretchLastSection(false);
    l->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < headers.size(); ++c)
        l->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    return l;
}

// The default chooser is an editable item box with no current item (-1), so the user may pick from
// `cities` or type a new name. Cancel gives an empty string, and so does an answer of only spaces
// once trimmed; mergeSelected treats both as nothing to do.
QString askForCity(const QStringList& cities, QWidget* parent) {
    bool ok = false;
    const QString city = QInputDialog::getItem(parent, CitiesWindow::tr("Merge into…"),
                                               CitiesWindow::tr("City (one of the list, or a new name):"),
                                               cities, -1, true, &ok);
    return ok ? city.trimmed() : QString();
}

} // namespace

CitiesWindow::CitiesWindow(DataModule& dm, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_prompter(prompter), m_chooser(askForCity) {
    setObjectName(QStringLiteral("CitiesWindow"));
    setWindowTitle(tr("Cities"));
    resize(720, 520);

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("City names that match no city, with their orders. Select several and merge "
                                "them into a city; the orders keep the names as they were typed."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    m_unmatched = list({tr("Name"), tr("Orders")}, this);
    m_unmatched->setObjectName(QStringLiteral("UnmatchedList"));
    // Several names can be selected at once, so one merge can gather several spellings of a city.
    m_unmatched->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_unmatched, 3);

    auto* mergeRow = new QHBoxLayout;
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("UnmatchedSummary"));
    mergeRow->addWidget(m_summary, 1);
    m_merge = new QPushButton(tr("Merge into…"), this);
    m_merge->setObjectName(QStringLiteral("MergeButton"));
    mergeRow->addWidget(m_merge);
    layout->addLayout(mergeRow);

    layout->addWidget(new QLabel(tr("Merges"), this));
    m_merges = list({tr("City"), tr("Names"), tr("Date")}, this);
    m_merges->setObjectName(QStringLiteral("MergeList"));
    // Single selection, because undoSelected acts on one merge at a time.
    m_merges->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_merges, 2);

    auto* buttons = new QDialogButtonBox(this);
    m_undo = buttons->addButton(tr("Undo merge"), QDialogButtonBox::ActionRole);
    m_undo->setObjectName(QStringLiteral("UndoButton"));
    QPushButton* close = buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("CloseButton"));
    layout->addWidget(buttons);

    connect(m_merge, &QPushButton::clicked, this, &CitiesWindow::mergeSelected);
    connect(m_undo, &QPushButton::clicked, this, &CitiesWindow::undoSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Merge and Undo are enabled only while their list has a selection to act on.
    connect(m_unmatched, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_merge->setEnabled(!m_unmatched->selectedItems().isEmpty()); });
    connect(m_merges, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_undo->setEnabled(!m_merges->selectedItems().isEmpty()); });
    // Fills both lists before the dialog is shown.
    reload();
}

void CitiesWindow::reload() {
    // Everything is cleared first, so a failure inside the try leaves empty lists rather than
    // stale rows.
    m_unmatched->clear();
    m_merges->clear();
    m_cityNames.clear();
    try {
        const CityTable table(m_dm);
        // The table is prepared before any of its lists is read.
        table.prepare();
        // The default locale, so counts and dates follow the user's regional format.
        const QLocale locale;
        int orders = 0;
        const QList<UnmatchedCity> unmatched = table.unmatched();
        for (const UnmatchedCity& u : unmatched) {
            auto* item = new QTreeWidgetItem(m_unmatched, {u.text, locale.toString(u.orders)});
            // The name is kept apart from the shown text; mergeSelected reads it from here.
            item->setData(0, Qt::UserRole, u.text);
            item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            // Summed for the summary line: 4 names with 3, 5, 1 and 2 orders give "4 names, 11
            // orders".
            orders += u.orders;
        }
        m_summary->setText(
            tr("%1 names, %2 orders").arg(locale.toString(int(unmatched.size())), locale.toString(orders)));
        for (const CityMerge& m : table.merges()) {
            QString names = m.names;
            // A merge's names are stored one per line and shown on one row: "Lyon\nLion" becomes
            // "Lyon, Lion".
            names.replace(QLatin1Char('\n'), QStringLiteral(", "));
            auto* item =
                new QTreeWidgetItem(m_merges, {m.city, names, locale.toString(m.when, QLocale::ShortFormat)});
            // The merge id travels with the row, and undoSelected passes it to CityTable::undo.
            item->setData(0, Qt::UserRole, m.id);
        }
        for (const CityRow& c : table.cities())
            m_cityNames << c.shownName();
        // Sorted without regard to case so the chooser lists "amsterdam" beside "Amsterdam".
        m_cityNames.sort(Qt::CaseInsensitive);
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
    // Set here, after success or failure alike, so both buttons match the rebuilt lists'
    // selections.
    m_merge->setEnabled(!m_unmatched->selectedItems().isEmpty());
    m_undo->setEnabled(!m_merges->selectedItems().isEmpty());
}

void CitiesWindow::mergeSelected() {
    QStringList names;
    for (QTreeWidgetItem* item : m_unmatched->selectedItems())
        names << item->data(0, Qt::UserRole).toString();
    if (names.isEmpty()) {
        m_prompter.warning(tr("Select the names to merge first."), this);
        return;
    }
    // The chooser is offered the names cached by the last reload.
    const QString into = m_chooser(m_cityNames, this);
    // A cancelled or blank answer leaves everything as it was, with no reload.
    if (into.isEmpty())
        return;
    try {
        CityTable(m_dm).merge(names, into, QDateTime::currentDateTime());
        // Set only once the merge has returned; a failed merge leaves it as it was.
        m_changed = true;
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
    // Reloads after success and after failure, so the lists show the table as it now is.
    reload();
}

void CitiesWindow::undoSelected() {
    const QList<QTreeWidgetItem*> selected = m_merges->selectedItems();
    // With single selection, first() is the only selected merge.
    if (selected.isEmpty())
        return;
    try {
        CityTable(m_dm).undo(selected.first()->data(0, Qt::UserRole).toInt());
        m_changed = true;
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
    reload();
}

} // namespace quillerby
