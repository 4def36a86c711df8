/*
 * Shows the locally stored product catalogue in a flat list and runs "Synch Products" against the
 * shop. synchronize runs only when the shared operation gate lets it in; it passes the sync an
 * idle callback that processes pending events and a notice callback that writes into the label at
 * the top, then rebuilds the list through reloadList. The sync action follows the gate, disabled
 * while anything holds it. The shop access is asked of the stored function on every sync and every
 * reload, so each one uses whatever that function returns at that moment.
 */
#include "products/productswindow.h"

#include "common/error.h"
#include "config/datamodule.h"
#include "store/productsync.h"
#include "widgets/gridlinedelegate.h"
#include "widgets/links.h"
#include "widgets/operationgate.h"
#include "widgets/prompter.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quillerby {

namespace {
// A cell is empty for NULL and for the text "null" the shop sends for a missing value.
QString cell(const QVariant& v, bool showNullText = false) {
    // A NULL value gives an empty cell whatever showNullText says; the literal "null" is blanked
    // only when showNullText is false.
    if (v.isNull())
        return {};
    const QString t = v.toString();
    return !showNullText && t == QLatin1String("null") ? QString() : t;
}
} // namespace

ProductsWindow::ProductsWindow(DataModule& dm, Prompter& prompter, OperationGate& gate,
                               std::function<ShopAccess()> shop, std::function<void()> progressStep, QWidget* parent)
    : QWidget(parent, Qt::Window), m_dm(dm), m_prompter(prompter), m_gate(gate), m_shop(std::move(shop)),
      m_progressStep(std::move(progressStep)) {
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(tr("Products"));
    resize(786, 478);

    m_sync = new QAction(QIcon(QStringLiteral(":/icons/sync-orders.svg")), tr("Synch Products"), this);
    m_sync->setObjectName(QStringLiteral("synchAllProducts"));
    connect(m_sync, &QAction::triggered, this, &ProductsWindow::synchronize);
    auto* syncButton = new QToolButton(this);
    syncButton->setObjectName(QStringLiteral("Button1"));
    syncButton->setDefaultAction(m_sync);
    syncButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    syncButton->setIconSize(QSize(24, 24));
    auto* help = new QPushButton(QIcon(QStringLiteral(":/icons/documentation.svg")), tr("Help"), this);
    help->setObjectName(QStringLiteral("Button6"));
    connect(help, &QPushButton::clicked, this, [this] { m_prompter.openUrl(guideUrl(QStringLiteral("/guide"))); });
    auto* top = new QHBoxLayout;
    top->addWidget(syncButton);
    top->addWidget(help);
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("NoticeLabel"));
    top->addWidget(m_notice, 1);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setRootIsDecorated(false);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setUniformRowHeights(true);
    m_list->setItemDelegate(new GridLineDelegate(m_list));
    // Each entry pairs a caption, marked for translation with QT_TR_NOOP and translated by tr in
    // the loop below, with a column width; the order must match the cell order built in
    // reloadList.
    const struct {
        const char* caption;
        int width;
    } columns[] = {{QT_TR_NOOP("SKU"), 70},
                   {QT_TR_NOOP("Name"), 200},
                   {QT_TR_NOOP("Stock"), 65},
                   {QT_TR_NOOP("Price"), 55},
                   {QT_TR_NOOP("Catalog Visibility"), 100},
                   {QT_TR_NOOP("Categories"), 80},
                   {QT_TR_NOOP("Qty"), 60},
                   {QT_TR_NOOP("Sale Price"), 100},
                   {QT_TR_NOOP("Status"), 80}};
    QStringList captions;
    for (const auto& c : columns)
        captions << tr(c.caption);
    m_list->setHeaderLabels(captions);
    for (int i = 0; i < int(std::size(columns)); ++i)
        m_list->setColumnWidth(i, columns[i].width);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);

    // The action is enabled exactly while the gate is not busy; m_sync is the connection's
    // context, so the connection goes away with the action.
    connect(&m_gate, &OperationGate::busyChanged, m_sync, [this](bool busy) { m_sync->setEnabled(!busy); });
}

void ProductsWindow::reloadList() {
    // Reads the stored rows through a fresh ProductSync; nothing is fetched from the shop here.
    const QList<ProductRow> rows = ProductSync(m_dm, m_shop()).storedProducts();
    // Repaints are held off while the list is emptied and refilled, and the items are added in one
    // batch, so a long catalogue is drawn once.
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const ProductRow& r : rows) {
        // Only the catalogue visibility column passes showNullText, so a "null" there is shown as
        // text while the other columns show it as an empty cell.
        items << new QTreeWidgetItem(QStringList{cell(r.sku), cell(r.name), cell(r.stockStatus), cell(r.price),
                                                 cell(r.catalogVisibility, true), cell(r.categories),
                                                 cell(r.stockQuantity), cell(r.salePrice), cell(r.status)});
    }
    m_list->addTopLevelItems(items);
    m_list->setUpdatesEnabled(true);
}

void ProductsWindow::synchronize() {
    // When the scope is not active another operation holds the gate, and the click does nothing,
    // with no message.
    OperationScope operation(m_gate);
    if (!operation.active())
        return;
    try {
        ProductSync sync(m_dm, m_shop());
        // With a step callback given, it is called twice before the sync starts.
        if (m_progressStep) {
            m_progressStep();
            m_progressStep();
        }
        SyncProgress progress;
        // Each time the sync reports idle, pending events are processed, so the window repaints
        // and new notices appear while it runs.
        progress.idle = [] { QCoreApplication::processEvents(); };
        progress.notice = [this](const QString& text) { m_notice->setText(text); };
        sync.run(progress);
        // The list is rebuilt only after a sync that did not raise; on Error the list keeps its
        // old rows, the notice is cleared and the message is shown over this window.
        reloadList();
    } catch (const Error& e) {
        m_notice->clear();
        m_prompter.error(e.message(), this);
    }
}

} // namespace quillerby
