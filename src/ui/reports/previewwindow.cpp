/*
 * Shows a prepared report in a dialog page by page, with zoom, find, an outline, editing and
 * copying of a chosen text, export, saving, opening and printing. Pages arrive in one of three
 * ways: a whole document through the constructor, setDocument or openDocument; a feed function
 * called in short slices on the UI thread (feed, scheduleSlice, feedSlice); or a worker thread
 * that runs a report runner and posts each page back through queued calls (prepare, appendPage,
 * then setDocument and finishLayout). While m_layingOut is set, output and editing are refused,
 * and finishLayout or stopWorker clears it; stopWorker must run before a new feed, a new
 * preparation or closing, so that no old thread or slice keeps writing into m_doc. render is the
 * one redraw path: it works out the zoom, hands the current page and the found text's rectangle to
 * PageCanvas, and calls updateControls, which brings the buttons, page box, zoom box and outline
 * in line with the document.
 */
#include "reports/previewwindow.h"

#include "common/error.h"
#include "report/print/reportprinter.h"
#include "report/export/reportexport.h"
#include "report/render/renderer.h"
#include "report/render/textbox.h"
#include "widgets/prompter.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace quillerby {

namespace {

// Pixels per inch at 100 % zoom; divided by 25.4 it gives pixels per mm, about 3.78, so a 210 mm
// wide page is about 794 pixels wide at 100 %.
constexpr double kScreenDpi = 96;
// Every zoom, typed, chosen or fitted, is clamped to these limits, that is 10 % to 800 %.
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 8;
// The percentages offered in the zoom box; each item's data is its percent, which updateControls
// looks up with findData to show a fixed zoom that lands exactly on a step.
const int kZoomSteps[] = {25, 50, 75, 100, 125, 150, 200, 300, 400, 800};
// A slice of a fed layout gives the window its events back after this long.
constexpr qint64 kSliceMs = 30;
// Room around the page in the view, in pixels.
constexpr int kViewBorder = 16;

// An auto-raised icon button with an objectName, so that code and tests can find it by name; the
// icon comes from the parent's style.
QToolButton* iconButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

// Like iconButton but text only; callers that want an icon as well set it and switch the button
// style afterwards.
QToolButton* textButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    return b;
}

// Stops a worker's layout from inside its page sink.
struct LayoutCancelled {};

} // namespace

// One page of the document at a scale. It draws only the part of the page being painted, so a page at
// a high zoom costs no more than the view shows. Its dynamic property "page" is the page shown (-1: none).
class PageCanvas : public QWidget {
public:
    // The "page" property stays -1 until showPage is called, and showMessage sets it back to -1.
    PageCanvas() {
        setObjectName(QStringLiteral("PageCanvas"));
        setProperty("page", -1);
    }

    // `doc` must outlive the canvas or the next call; `mark` (mm) is outlined, an empty one is not.
    void showPage(const report::PreparedDocument* doc, int page, double pixelsPerMm, const QRectF& mark) {
        m_doc = doc;
        m_page = page;
        m_scale = pixelsPerMm;
        m_mark = mark;
        setProperty("page", page);
        // The page's size in mm times the scale gives the widget size, rounded and at least 1
        // pixel each way so that a page of zero size still gives a valid widget; e.g. 210 x 297 mm
        // at 3.78 pixels per mm gives about 794 x 1123.
        const QSizeF size = doc->pages[page].size * pixelsPerMm;
        resize(std::max(1, int(std::lround(size.width()))), std::max(1, int(std::lround(size.height()))));
        update();
    }
    // Where the user clicks and double-clicks on the page, in mm from its top left corner.
    std::function<void(const QPointF&)> clicked;
    std::function<void(const QPointF&)> doubleClicked;

    // Dropping the document pointer makes paintEvent draw the message centred instead of a page,
    // and makes clicks do nothing.
    void showMessage(const QString& message, const QSize& size) {
        m_doc = nullptr;
        m_page = -1;
        m_message = message;
        setProperty("page", -1);
        resize(size);
        update();
    }

protected:
    // A click is reported only while a page is shown; dividing by the scale turns pixels into mm,
    // e.g. a click at (378, 189) at 3.78 pixels per mm becomes (100, 50) mm. The event still goes
    // on to QWidget.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && m_doc && clicked)
            clicked(event->position() / m_scale);
        QWidget::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && m_doc && doubleClicked)
            doubleClicked(event->position() / m_scale);
        QWidget::mouseDoubleClickEvent(event);
    }

    // With no document, or a page index outside it, only the message is drawn.
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        if (!m_doc || m_page < 0 || m_page >= m_doc->pages.size()) {
            painter.setPen(palette().color(QPalette::BrightText));
            painter.drawText(rect(), Qt::AlignCenter, m_message);
            return;
        }
        // Only the exposed part is filled and painted. The painter is scaled so that paintPage
        // works in mm, and the exposed rectangle is grown by one pixel each way before it is
        // turned into mm, so that items cut by rounding at its edge are still drawn.
        painter.fillRect(event->rect(), Qt::white);
        painter.scale(m_scale, m_scale);
        const QRectF exposed = QRectF(event->rect()).adjusted(-1, -1, 1, 1);
        const QRectF area(exposed.topLeft() / m_scale, exposed.size() / m_scale);
        report::paintPage(painter, m_doc->pages[m_page], area);
        // The found text is covered in translucent orange; a pen width of 2 / scale keeps its
        // outline 2 pixels wide on screen at any zoom.
        if (!m_mark.isEmpty()) {
            painter.fillRect(m_mark, QColor(255, 200, 0, 110));
            painter.setPen(QPen(QColor(230, 120, 0), 2 / m_scale));
            painter.drawRect(m_mark);
        }
    }

private:
    // Not owned; it points at the window's m_doc, which setDocument and appendPage replace or
    // grow, after which render calls showPage again.
    const report::PreparedDocument* m_doc = nullptr;
    int m_page = -1;
    double m_scale = 1;
    QRectF m_mark;
    QString m_message;
};

// render after building shows page 0 of the given document at the default zoom.
PreviewWindow::PreviewWindow(report::PreparedDocument doc, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_doc(std::move(doc)), m_prompter(prompter) {
    buildWidgets();
    render();
}

// With no document and m_layingOut still false, render shows "The report has no pages" until feed,
// prepare or setDocument brings pages.
PreviewWindow::PreviewWindow(Prompter& prompter, QWidget* parent) : QDialog(parent), m_prompter(prompter) {
    buildWidgets();
    render();
}

// The worker's lambda uses this window, so the thread is cancelled and waited for before any
// member goes.
PreviewWindow::~PreviewWindow() {
    stopWorker();
}

void PreviewWindow::buildWidgets() {
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(tr("Preview"));
    // Closing deletes the window; closeEvent stops the worker before that happens.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 900);

    auto* commands = new QWidget(this);
    auto* top = new QHBoxLayout(commands);
    top->setContentsMargins(4, 2, 4, 0);
    auto* open = textButton(commands, "OpenButton", tr("Open"));
    open->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    open->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(open, &QToolButton::clicked, this, &PreviewWindow::openDocument);
    auto* save = textButton(commands, "SaveButton", tr("Save"));
    save->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    save->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(save, &QToolButton::clicked, this, &PreviewWindow::saveDocument);
    auto* print = textButton(commands, "PrintButton", tr("Print"));
    connect(print, &QToolButton::clicked, this, &PreviewWindow::print);
    auto* setup = textButton(commands, "PageSetupButton", tr("Page Setup"));
    connect(setup, &QToolButton::clicked, this, &PreviewWindow::pageSetup);
    auto* pdf = textButton(commands, "PdfButton", tr("Export to PDF"));
    connect(pdf, &QToolButton::clicked, this, &PreviewWindow::exportToPdf);
    auto* exportButton = textButton(commands, "ExportButton", tr("Export"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto* exportMenu = new QMenu(exportButton);
    exportMenu->setObjectName(QStringLiteral("ExportMenu"));
    exportMenu->addAction(tr("PDF file..."), this, &PreviewWindow::exportToPdf);
    exportMenu->addAction(tr("Excel workbook (XLSX)..."), this, &PreviewWindow::exportToXlsx);
    exportMenu->addAction(tr("JPEG image..."), this, &PreviewWindow::exportToJpeg);
    exportMenu->addAction(tr("HTML page..."), this, &PreviewWindow::exportToHtml);
    exportButton->setMenu(exportMenu);
    for (QToolButton* b : {open, save, print, setup, pdf, exportButton})
        top->addWidget(b);
    top->addWidget(buildEditingButtons(commands));
    // What the preview wants said (a template that could not be loaded) gets a strip of its own under the
    // bars, as wide as the window, so that a long file name does not squeeze the buttons.
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("NoticeLabel"));
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(QStringLiteral(
        "QLabel { color: #8a3b00; background: #fff4e5; border: 1px solid #f0c89a; padding: 3px 6px; }"));
    m_notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_notice->hide();
    top->addStretch();
    // These need a finished, non-empty document, so updateControls disables them during layout;
    // Open is left out and stays usable while pages arrive.
    m_outputs = {save, print, setup, pdf, exportButton};

    auto* viewBar = new QWidget(this);
    auto* row = new QHBoxLayout(viewBar);
    row->setContentsMargins(4, 0, 4, 2);
    m_zoomBox = new QComboBox(viewBar);
    m_zoomBox->setObjectName(QStringLiteral("ZoomBox"));
    m_zoomBox->setEditable(true);
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    m_zoomBox->setMinimumContentsLength(10);
    // Item data -1 and -2 mark the two fit modes and the steps hold their percent; the activated
    // handler dispatches on this data, and updateControls selects items 0 and 1 for the fit modes.
    m_zoomBox->addItem(tr("Page width"), -1);
    m_zoomBox->addItem(tr("Whole page"), -2);
    for (int step : kZoomSteps)
        m_zoomBox->addItem(QStringLiteral("%1 %").arg(step), step);
    connect(m_zoomBox, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        const int data = m_zoomBox->itemData(index).toInt();
        if (data == -1)
            fitWidth();
        else if (data == -2)
            fitPage();
        else if (data > 0)
            setZoom(data / 100.0);
    });
    // Any zoom typed in, with or without the percent sign.
    connect(m_zoomBox->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // E.g. "150 %" becomes "150 ", then 150 and a zoom of 1.5. Text that is not a number, or a
        // zero or negative one, makes updateControls write the current zoom back into the box.
        QString text = m_zoomBox->lineEdit()->text();
        text.remove(QLatin1Char('%'));
        bool ok = false;
        const double percent = text.trimmed().toDouble(&ok);
        if (ok && percent > 0)
            setZoom(percent / 100.0);
        else
            updateControls();
    });
    auto* fitWidthButton = textButton(viewBar, "FitWidthButton", tr("Page width"));
    connect(fitWidthButton, &QToolButton::clicked, this, &PreviewWindow::fitWidth);
    auto* fitPageButton = textButton(viewBar, "FitPageButton", tr("Whole page"));
    connect(fitPageButton, &QToolButton::clicked, this, &PreviewWindow::fitPage);

    m_findEdit = new QLineEdit(viewBar);
    m_findEdit->setObjectName(QStringLiteral("FindEdit"));
    m_findEdit->setPlaceholderText(tr("Find"));
    m_findEdit->setClearButtonEnabled(true);
    m_findEdit->setMaximumWidth(180);
    auto* findButton = textButton(viewBar, "FindButton", tr("Find next"));
    // An empty text does nothing; a hit clears the state label and a miss sets it to "Not found".
    // find itself goes on from the last hit when the text is the same.
    const auto findNext = [this] {
        const QString text = m_findEdit->text();
        if (text.isEmpty())
            return;
        m_findState->setText(find(text) ? QString() : tr("Not found"));
    };
    connect(m_findEdit, &QLineEdit::returnPressed, this, findNext);
    connect(findButton, &QToolButton::clicked, this, findNext);
    m_findState = new QLabel(viewBar);
    m_findState->setObjectName(QStringLiteral("FindState"));

    // The style turns the back and forward arrows round right to left, but not the skip icons.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    m_first = iconButton(viewBar, "FirstPage", rightToLeft ? QStyle::SP_MediaSkipForward : QStyle::SP_MediaSkipBackward,
                         tr("First page"));
    m_previous = iconButton(viewBar, "PreviousPage", QStyle::SP_ArrowBack, tr("Previous page"));
    m_next = iconButton(viewBar, "NextPage", QStyle::SP_ArrowForward, tr("Next page"));
    m_last = iconButton(viewBar, "LastPage", rightToLeft ? QStyle::SP_MediaSkipBackward : QStyle::SP_MediaSkipForward,
                        tr("Last page"));
    // Previous and next may ask for -1 or a page past the end; setCurrentPage clamps them, and
    // updateControls disables the buttons at either end.
    connect(m_first, &QToolButton::clicked, this, [this] { setCurrentPage(0); });
    connect(m_previous, &QToolButton::clicked, this, [this] { setCurrentPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { setCurrentPage(m_page + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { setCurrentPage(pageCount() - 1); });
    // The box counts from 1 and the window from 0; updateControls blocks the box's signals while
    // it sets range and value, so that refreshing it does not call setCurrentPage back.
    m_pageBox = new QSpinBox(viewBar);
    m_pageBox->setObjectName(QStringLiteral("PageBox"));
    m_pageBox->setRange(1, 1);
    connect(m_pageBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int value) { setCurrentPage(value - 1); });
    m_pageTotal = new QLabel(viewBar);
    m_pageTotal->setObjectName(QStringLiteral("PageTotal"));

    for (QWidget* w : std::initializer_list<QWidget*>{m_zoomBox, fitWidthButton, fitPageButton})
        row->addWidget(w);
    row->addSpacing(12);
    for (QWidget* w : std::initializer_list<QWidget*>{m_findEdit, findButton, m_findState})
        row->addWidget(w);
    row->addStretch();
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_first, m_previous, m_pageBox, m_pageTotal, m_next, m_last})
        row->addWidget(w);

    // After setWidget the scroll area owns the canvas.
    m_canvas = new PageCanvas;
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("PageView"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_canvas);
    // A click chooses the last text item under the point; a double click also opens the text
    // editor, but only when a text was hit.
    m_canvas->clicked = [this](const QPointF& mm) { selectAt(mm); };
    m_canvas->doubleClicked = [this](const QPointF& mm) {
        if (selectAt(mm))
            editSelected();
    };

    // The outline beside the page.
    m_outline = new QTreeWidget(this);
    m_outline->setObjectName(QStringLiteral("OutlineView"));
    m_outline->setHeaderLabel(tr("Outline"));
    m_outline->setRootIsDecorated(false);
    m_outline->setUniformRowHeights(true);
    // Both a click and activation (Enter or double click) lead to outlineChosen, which reads the
    // tree's current item.
    connect(m_outline, &QTreeWidget::itemClicked, this, &PreviewWindow::outlineChosen);
    connect(m_outline, &QTreeWidget::itemActivated, this, &PreviewWindow::outlineChosen);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("OutlineSplitter"));
    split->addWidget(m_outline);
    split->addWidget(m_scroll);
    split->setStretchFactor(1, 1);
    // 150 + 610 pixels matches the window's initial width of 760.
    split->setSizes({150, 610});
    split->setChildrenCollapsible(true);
    // A fitted page follows the view's own size, which the window learns only after it is laid out, and
    // which changes when a scroll bar comes or goes.
    m_scroll->viewport()->installEventFilter(this);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(commands);
    root->addWidget(viewBar);
    root->addWidget(m_notice);
    root->addWidget(split, 1);
}

QWidget* PreviewWindow::buildEditingButtons(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* editButton = textButton(box, "EditTextButton", tr("Edit text"));
    editButton->setToolTip(tr("Change the chosen text on this page before printing (or double-click it)"));
    connect(editButton, &QToolButton::clicked, this, &PreviewWindow::editSelected);
    auto* copyButton = textButton(box, "CopyButton", tr("Copy"));
    copyButton->setPopupMode(QToolButton::InstantPopup);
    auto* copyMenu = new QMenu(copyButton);
    copyMenu->setObjectName(QStringLiteral("CopyMenu"));
    QAction* copyText = copyMenu->addAction(tr("Copy text"), this, &PreviewWindow::copySelected);
    copyText->setObjectName(QStringLiteral("CopyTextAction"));
    QAction* copyImage = copyMenu->addAction(tr("Copy page as image"), this, &PreviewWindow::copyPage);
    copyImage->setObjectName(QStringLiteral("CopyPageAction"));
    copyButton->setMenu(copyMenu);
    row->addWidget(editButton);
    row->addWidget(copyButton);
    // Ctrl+C copies the chosen text, or the page when no text is chosen.
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    // copySelected returns false when no text is chosen, and then the whole current page is
    // copied, provided there are pages.
    connect(copy, &QShortcut::activated, this, [this] {
        if (!copySelected() && !m_doc.pages.isEmpty())
            copyPage();
    });
    return box;
}

// --- pages arriving -----------------------------------------------------------------------------------

void PreviewWindow::setDocument(report::PreparedDocument doc) {
    // m_outlineFilled = -1 makes fillOutline clear and start the list afresh. The current page is
    // clamped into the new document, e.g. page index 7 of a 3-page document becomes 2 and an empty
    // document gives 0; the old hit is dropped because its indices belong to the old items.
    m_doc = std::move(doc);
    m_outlineFilled = -1;
    m_page = std::clamp(m_page, 0, std::max(0, pageCount() - 1));
    m_hit = {-1, -1};
    render();
    emit pagesChanged(pageCount());
}

void PreviewWindow::fillOutline() {
    // Entries are added as their pages arrive (a document of 500 invoices is fed a slice at a time), and
    // the list starts afresh only for another document.
    const int pages = pageCount();
    const bool byPage = m_doc.outline.isEmpty();
    // The list is rebuilt on the first fill after setDocument, when there are fewer pages than at
    // the last fill, when it switches between the per-page list and the document's own outline, or
    // when more entries are shown than now exist; otherwise only new entries are added.
    if (m_outlineFilled < 0 || pages < m_outlineFilled || byPage != m_outlineByPage ||
        m_outlineShown > (byPage ? pages : m_doc.outline.size())) {
        m_outline->clear();
        m_outlineParents.clear();
        m_outlineShown = 0;
        m_outlineByPage = byPage;
        m_outline->setRootIsDecorated(false);
    }
    m_outlineFilled = pages;
    // The level is clamped to the depth of the chain of parents, so a jump from level 0 to 3 nests
    // only one step. The chain is then cut to the level and the new item appended: levels 0, 1, 1
    // give [A], then [A, B], then [A, C], both children of A.
    const auto add = [this](const QString& text, int page, double top, int level) {
        level = std::clamp(level, 0, int(m_outlineParents.size()));
        QTreeWidgetItem* item = nullptr;
        if (level == 0) {
            item = new QTreeWidgetItem(m_outline);
        } else {
            item = new QTreeWidgetItem(m_outlineParents[level - 1]);
            m_outlineParents[level - 1]->setExpanded(true);
            m_outline->setRootIsDecorated(true);
        }
        item->setText(0, text);
        item->setData(0, Qt::UserRole, page);
        item->setData(0, Qt::UserRole + 1, top);
        m_outlineParents.resize(level);
        m_outlineParents << item;
    };
    // Without outline entries there is one entry per page, with its number counted from 1 in the
    // text, its index from 0 in the data and a top of 0.
    if (byPage) {
        for (; m_outlineShown < pages; ++m_outlineShown)
            add(tr("Page %1").arg(m_outlineShown + 1), m_outlineShown, 0, 0);
        return;
    }
    // While a document is still being laid out its outline may run ahead of the pages shown.
    for (; m_outlineShown < m_doc.outline.size() && m_doc.outline[m_outlineShown].page < pages;
         ++m_outlineShown) {
        // The loop stops at the first entry whose page has not arrived yet, and m_outlineShown
        // remembers where the next call goes on.
        const report::OutlineEntry& e = m_doc.outline[m_outlineShown];
        add(e.text.isEmpty() ? tr("(empty)") : e.text, e.page, e.top, e.level);
    }
}

// setCurrentPage renders first, so that the canvas already has the new page's height when the
// scroll bar is set. The entry's top in mm times pixels per mm gives the scroll value, e.g. 50 mm
// at 100 % gives 188 pixels.
void PreviewWindow::outlineChosen() {
    const QTreeWidgetItem* item = m_outline->currentItem();
    if (!item)
        return;
    setCurrentPage(item->data(0, Qt::UserRole).toInt());
    const double scale = kScreenDpi / 25.4 * m_zoom;
    m_scroll->verticalScrollBar()->setValue(int(item->data(0, Qt::UserRole + 1).toDouble() * scale));
}

// Runs on the UI thread through the worker's queued calls. An index already present replaces that
// page; any other index appends at the end. Only the first page or the page shown is redrawn, and
// for other pages the controls are just refreshed.
void PreviewWindow::appendPage(int index, const report::PreparedPage& page) {
    if (index < pageCount())
        m_doc.pages[index] = page;
    else
        m_doc.pages.append(page);
    if (pageCount() == 1 || index == m_page)
        render();
    else
        updateControls();
    emit pagesChanged(pageCount());
}

// Stopping first means no worker runs beside the feed; the new generation makes slices still
// queued for an older feed do nothing, and the empty document makes render show "Preparing the
// report...".
void PreviewWindow::feed(PageFeed feed) {
    stopWorker();
    m_feed = std::move(feed);
    ++m_feedGeneration;
    m_layingOut = true;
    m_page = 0;
    setDocument({});
    // The first slice runs once the window has had a chance to show itself.
    scheduleSlice();
}

void PreviewWindow::scheduleSlice() {
    // A slice scheduled for an earlier feed finds another generation and does nothing.
    QTimer::singleShot(0, this, [this, generation = m_feedGeneration] {
        if (generation == m_feedGeneration)
            feedSlice();
    });
}

// An empty m_feed, after stopWorker or finishLayout, ends the chain. The feed is called until it
// returns false, 30 ms have passed, or, for a slice that began with no pages, the first page
// exists; an Error ends the layout with a message.
void PreviewWindow::feedSlice() {
    if (!m_feed)
        return;
    const int before = pageCount();
    QElapsedTimer clock;
    clock.start();
    bool more = true;
    try {
        // Page 1 is shown as soon as it exists; later slices fill in pages for a while at a time.
        while (more && clock.elapsed() < kSliceMs && !(before == 0 && pageCount() > 0))
            more = m_feed(m_doc);
    } catch (const Error& e) {
        failLayout(e.message());
        return;
    }
    // The view is redrawn when the first pages arrive or when the page index being shown has only
    // just arrived; otherwise only the page count and buttons change.
    if (pageCount() != before) {
        if (before == 0 || m_page >= before)
            render();
        else
            updateControls();
        emit pagesChanged(pageCount());
    }
    if (more)
        scheduleSlice();
    else
        finishLayout();
}

// The cancel flag is shared with the worker, so it stays alive for the thread even after m_cancel
// is replaced by a later call.
void PreviewWindow::prepare(report::Report report, report::ReportRunner runner) {
    stopWorker();
    m_feed = {};
    m_layingOut = true;
    m_page = 0;
    setDocument({});
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancel;
    // The worker touches the window only through queued calls, which die with the window; the window
    // waits for the worker before it goes.
    m_worker = QThread::create([this, cancel, report = std::move(report), runner = std::move(runner)] {
        try {
            report::PreparedDocument doc =
                runner.prepare(report, [this, cancel](int index, const report::PreparedPage& page) {
                    if (*cancel)
                        throw LayoutCancelled{};
                    QMetaObject::invokeMethod(
                        this, [this, index, page] { appendPage(index, page); }, Qt::QueuedConnection);
                });
            // Queued after every appendPage call posted earlier from the same thread, so it
            // arrives last; the full document then replaces the pages put together one by one, and
            // finishLayout releases the thread.
            QMetaObject::invokeMethod(
                this,
                [this, doc = std::move(doc)]() mutable {
                    setDocument(std::move(doc));
                    finishLayout();
                },
                Qt::QueuedConnection);
        } catch (const Error& e) {
            QMetaObject::invokeMethod(
                this, [this, message = e.message()] { failLayout(message); }, Qt::QueuedConnection);
        } catch (const LayoutCancelled&) {
        }
    });
    m_worker->start();
}

// Called on the UI thread from the worker's last queued call or from feedSlice; waiting for a
// worker that has already posted its result is short. With m_layingOut now false, updateControls
// also fills the outline.
void PreviewWindow::finishLayout() {
    m_feed = {};
    m_layingOut = false;
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
    }
    updateControls();
    emit layoutFinished();
}

// The layout is finished before the message so that the controls are back in use behind the modal
// error.
void PreviewWindow::failLayout(const QString& message) {
    finishLayout();
    m_prompter.error(message, this);
}

// Setting the flag makes the sink throw at the next page; wait then blocks the UI until the runner
// returns, which may take as long as laying out one more page.
void PreviewWindow::stopWorker() {
    m_feed = {};
    if (m_worker) {
        if (m_cancel)
            *m_cancel = true;
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
    }
    m_layingOut = false;
}

void PreviewWindow::closeEvent(QCloseEvent* event) {
    stopWorker();
    QDialog::closeEvent(event);
}

// --- viewing -------------------------------------------------------------------------------------------

void PreviewWindow::setCurrentPage(int page) {
    // Asking for the page already shown still refreshes the controls, so the page box gets back
    // the page shown after an input it clamped away.
    page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    if (page == m_page) {
        updateControls();
        return;
    }
    m_page = page;
    render();
}

// The strip is shown only with text; the tool tip carries the full text as well.
void PreviewWindow::setNotice(const QString& text) {
    m_notice->setText(text);
    m_notice->setToolTip(text);
    m_notice->setVisible(!text.isEmpty());
}

QString PreviewWindow::notice() const {
    return m_notice->text();
}

// Any zoom typed or chosen leaves the fit modes; e.g. 1000 % is clamped to 800 %.
void PreviewWindow::setZoom(double zoom) {
    m_zoomMode = ZoomMode::Fixed;
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    render();
}

void PreviewWindow::fitWidth() {
    m_zoomMode = ZoomMode::FitWidth;
    render();
}

void PreviewWindow::fitPage() {
    m_zoomMode = ZoomMode::FitPage;
    render();
}

// Only a fitted zoom depends on the window's size.
void PreviewWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (m_zoomMode != ZoomMode::Fixed)
        render();
}

// The viewport can change size without the window, as when a scroll bar comes or goes; m_rendering
// stops the resize that showPage itself causes from starting render again. The event is never
// consumed.
bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize &&
        m_zoomMode != ZoomMode::Fixed && !m_rendering)
        render();
    return QDialog::eventFilter(watched, event);
}

// The zoom at which the page fills the view's width (and, for the whole page, its height as well). The room
// is the view without scroll bars, less the border; a page that is then taller than the view needs the
// vertical scroll bar, so its width is fitted beside it and no horizontal scroll bar appears.
double PreviewWindow::fittedZoom(const QSizeF& pageMm) const {
    const double dotsPerMmAtOne = kScreenDpi / 25.4;
    const QSize full = m_scroll->maximumViewportSize() - QSize(kViewBorder, kViewBorder);
    const double width = pageMm.width() * dotsPerMmAtOne;
    const double height = pageMm.height() * dotsPerMmAtOne;
    // E.g. an A4 page is about 794 x 1123 pixels at zoom 1. A room of 800 x 600 gives a width zoom
    // of about 1.008; the page is then taller than 600, so a 16-pixel bar leaves 784 and a zoom of
    // about 0.988. For the whole page the height wins: 600 / 1123, about 0.534.
    double zoom = full.width() / width;
    if (m_zoomMode == ZoomMode::FitPage) {
        zoom = std::min(zoom, full.height() / height);
    } else if (std::ceil(height * zoom) > full.height()) {
        const int bar = m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
        zoom = (full.width() - bar) / width;
    }
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}

bool PreviewWindow::find(const QString& text) {
    if (text.isEmpty() || m_doc.pages.isEmpty())
        return false;
    // A new text starts on the current page; the same text goes on after the current hit.
    int page = m_page;
    int item = -1;
    // The same text, in any case, goes on after the last hit only if there is one; otherwise the
    // search starts before the first item of the current page.
    if (text.compare(m_findText, Qt::CaseInsensitive) == 0 && m_hit.first >= 0) {
        page = m_hit.first;
        item = m_hit.second;
    }
    m_findText = text;
    const int pages = pageCount();
    // Every page once, the starting page's earlier items last.
    for (int step = 0; step <= pages; ++step) {
        const int p = (page + step) % pages;
        const QList<report::PreparedItem>& items = m_doc.pages[p].items;
        const int from = step == 0 ? item + 1 : 0;
        for (int i = from; i < items.size(); ++i) {
            if (items[i].kind == report::PreparedItem::Kind::Text &&
                items[i].text.contains(text, Qt::CaseInsensitive)) {
                m_hit = {p, i};
                m_page = p;
                render();
                return true;
            }
        }
    }
    // A miss also clears the mark and the chosen text, so edit and copy text are disabled.
    m_hit = {-1, -1};
    render();
    return false;
}

void PreviewWindow::render() {
    // The room left for the message is the view less the border.
    const QSize room = m_scroll->viewport()->size() - QSize(kViewBorder, kViewBorder);
    if (m_doc.pages.isEmpty()) {
        m_canvas->showMessage(m_layingOut ? tr("Preparing the report...") : tr("The report has no pages"),
                              room);
        updateControls();
        return;
    }
    // Expects m_page to index an existing page; the callers that change pages or documents clamp
    // it or set it to a page that exists.
    const report::PreparedPage& page = m_doc.pages[m_page];
    const double dotsPerMmAtOne = kScreenDpi / 25.4;
    // A page with no width or height keeps the last zoom, so the fit never divides by zero.
    if (m_zoomMode != ZoomMode::Fixed && page.size.width() > 0 && page.size.height() > 0)
        m_zoom = fittedZoom(page.size);
    const double scale = dotsPerMmAtOne * m_zoom;
    // The mark is drawn only when the chosen text is on the page shown and its index is in range.
    const bool marked = m_hit.first == m_page && m_hit.second >= 0 && m_hit.second < page.items.size();
    const QRectF mark = marked ? page.items[m_hit.second].rect : QRectF();
    {
        // Resizing the page may bring a scroll bar and so resize the view: that is already allowed for.
        const QScopedValueRollback<bool> rendering(m_rendering, true);
        m_canvas->showPage(&m_doc, m_page, scale, mark);
    }
    // The margins, half the mark plus 20 pixels, scroll the whole mark into view when it fits
    // there.
    if (marked) {
        const QPointF centre = mark.center() * scale;
        m_scroll->ensureVisible(int(centre.x()), int(centre.y()), int(mark.width() * scale / 2) + 20,
                                int(mark.height() * scale / 2) + 20);
    }
    updateControls();
}

void PreviewWindow::updateControls() {
    const int count = pageCount();
    // The outline is listed once the layout is done: adding to it while pages arrive a slice at a time
    // slowed the layout of many invoices down.
    if (!m_layingOut && m_outlineFilled != count)
        fillOutline();
    // The editing and copy controls are found by objectName; editing needs a finished layout and a
    // chosen text, copying text only a chosen text, and the Copy button any page.
    if (auto* editButton = findChild<QToolButton*>(QStringLiteral("EditTextButton")))
        editButton->setEnabled(!m_layingOut && m_hit.first >= 0);
    if (auto* copyText = findChild<QAction*>(QStringLiteral("CopyTextAction")))
        copyText->setEnabled(m_hit.first >= 0);
    if (auto* copyButton = findChild<QToolButton*>(QStringLiteral("CopyButton")))
        copyButton->setEnabled(count > 0);
    {
        // The range is at least 1 to 1 so that an empty document still has a valid value.
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setRange(1, std::max(1, count));
        m_pageBox->setValue(m_page + 1);
    }
    // The trailing dots show that more pages may still come.
    m_pageTotal->setText(m_layingOut ? tr("of %1 ...").arg(count) : tr("of %1").arg(count));
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < count);
    m_last->setEnabled(m_page + 1 < count);
    for (QWidget* w : m_outputs)
        w->setEnabled(!m_layingOut && count > 0);
    const QSignalBlocker blockZoom(m_zoomBox);
    // The fit modes select their items; a fixed zoom that is a whole percent selects its step if
    // there is one. Otherwise the index is -1 and the box shows the rounded percent as text, e.g.
    // a fitted 0.988 would show "99 %", but fit modes always use items 0 and 1.
    const long percent = std::lround(m_zoom * 100);
    int index = -1;
    if (m_zoomMode == ZoomMode::FitWidth)
        index = 0;
    else if (m_zoomMode == ZoomMode::FitPage)
        index = 1;
    else if (std::abs(m_zoom * 100 - double(percent)) < 1e-6)
        index = m_zoomBox->findData(int(percent));
    m_zoomBox->setCurrentIndex(index);
    if (index < 0)
        m_zoomBox->setEditText(QStringLiteral("%1 %").arg(percent));
}

// --- choosing, editing and copying a text ------------------------------------------------------------------

bool PreviewWindow::selectAt(const QPointF& pointMm) {
    // Items are tried from the last one back, so of overlapping texts the one later in the list is
    // chosen; rectangles are in mm. A miss keeps the earlier choice.
    if (m_doc.pages.isEmpty())
        return false;
    const QList<report::PreparedItem>& items = m_doc.pages[m_page].items;
    for (int i = int(items.size()) - 1; i >= 0; --i) {
        if (items[i].kind == report::PreparedItem::Kind::Text && items[i].rect.contains(pointMm)) {
            m_hit = {m_page, i};
            render();
            return true;
        }
    }
    return false;
}

// Editing is refused during layout, since arriving pages and the final document replace m_doc, and
// for a chosen text that is no longer in range. m_dialogs.editText, when set, is used in place of
// QInputDialog; a cancelled or unchanged text returns false.
bool PreviewWindow::editSelected() {
    if (m_layingOut || m_hit.first < 0 || m_hit.first >= pageCount() ||
        m_hit.second >= m_doc.pages[m_hit.first].items.size())
        return false;
    report::PreparedItem& item = m_doc.pages[m_hit.first].items[m_hit.second];
    QString text = item.text;
    bool accepted = false;
    if (m_dialogs.editText) {
        accepted = m_dialogs.editText(text, this);
    } else {
        text = QInputDialog::getMultiLineText(this, tr("Edit text"), tr("Text on the page:"), item.text,
                                              &accepted);
    }
    if (!accepted || text == item.text)
        return false;
    item.text = text;
    // What the box shows is now the user's text, not the number it was made from.
    item.value = QVariant();
    // A shrinking text gets a new font size that fits the new text into the same rectangle.
    if (item.style.shrinkToFit)
        item.style.fontSize = report::fittedFontSize(text, item.style, item.rect.size());
    render();
    return true;
}

// Returns false with no valid choice, which makes Ctrl+C copy the page instead.
bool PreviewWindow::copySelected() {
    if (m_hit.first < 0 || m_hit.first >= pageCount() ||
        m_hit.second >= m_doc.pages[m_hit.first].items.size())
        return false;
    QGuiApplication::clipboard()->setText(m_doc.pages[m_hit.first].items[m_hit.second].text);
    return true;
}

void PreviewWindow::copyPage() {
    if (m_doc.pages.isEmpty())
        return;
    // The image is drawn from the prepared page, not taken from the screen, so it does not depend
    // on the zoom.
    QGuiApplication::clipboard()->setImage(report::renderPage(m_doc.pages[m_page], 150));
}

// --- output --------------------------------------------------------------------------------------------

bool PreviewWindow::readyForOutput() {
    // During layout the user is told and nothing is written; an empty document returns false
    // without a word.
    if (m_layingOut) {
        m_prompter.information(tr("The report is still being prepared"), this);
        return false;
    }
    return !m_doc.pages.isEmpty();
}

// An empty path means the dialog was cancelled. The suffix is added only when missing, in any
// case: "report" becomes "report.pdf" and "A.PDF" stays as it is.
QString PreviewWindow::askFile(const QString& caption, const QString& filter, const QString& suffix) {
    QString path = m_prompter.saveFileName(caption, filter, this);
    if (!path.isEmpty() && !path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    return path;
}

void PreviewWindow::exportToPdf() {
    if (!readyForOutput())
        return;
    writePdf(askFile(tr("Export to PDF"), tr("PDF file (*.pdf)"), QStringLiteral(".pdf")));
}

// Shared with print's fallback when there is no printer; an empty path does nothing, and the
// window title goes into the export.
void PreviewWindow::writePdf(const QString& path) {
    if (path.isEmpty())
        return;
    try {
        report::exportPdf(m_doc, path, windowTitle());
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

void PreviewWindow::exportToXlsx() {
    if (!readyForOutput())
        return;
    const QString path =
        askFile(tr("Export to Excel"), tr("Excel workbook (*.xlsx)"), QStringLiteral(".xlsx"));
    if (path.isEmpty())
        return;
    try {
        report::exportXlsx(m_doc, path);
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
        return;
    }
    // The workbook is opened with the desktop's program for it only after the export succeeded.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void PreviewWindow::exportToJpeg() {
    if (!readyForOutput())
        return;
    const QString path =
        askFile(tr("Export to JPEG"), tr("JPEG image (*.jpg *.jpeg)"), QStringLiteral(".jpg"));
    if (path.isEmpty())
        return;
    try {
        report::exportImages(m_doc, path);
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

void PreviewWindow::exportToHtml() {
    if (!readyForOutput())
        return;
    const QString path =
        askFile(tr("Export to HTML"), tr("HTML page (*.html *.htm)"), QStringLiteral(".html"));
    if (path.isEmpty())
        return;
    try {
        report::exportHtml(m_doc, path, windowTitle());
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

void PreviewWindow::saveDocument() {
    if (!readyForOutput())
        return;
    const QString path =
        askFile(tr("Save prepared report"), tr("Prepared report (*.qpd)"), QStringLiteral(".qpd"));
    if (path.isEmpty())
        return;
    try {
        // A ".qpd" file saved here can be read back by openDocument.
        m_doc.save(path);
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

// The file is loaded before anything changes, so a failure leaves the document shown as it was;
// only then are a running layout stopped and page 1 shown.
void PreviewWindow::openDocument() {
    const QString path =
        m_prompter.openFileName(tr("Open prepared report"), tr("Prepared report (*.qpd)"), this);
    if (path.isEmpty())
        return;
    try {
        report::PreparedDocument doc = report::PreparedDocument::load(path);
        stopWorker();
        m_page = 0;
        setDocument(std::move(doc));
    } catch (const Error& e) {
        // The document shown stays as it was.
        m_prompter.error(e.message(), this);
    }
}

void PreviewWindow::print() {
    if (!readyForOutput())
        return;
    // Qt's print dialog without a printer offers nothing to print on, and printing fails.
    if (!m_prompter.hasPrinter()) {
        writePdf(m_prompter.pdfInsteadOfPrinter(this));
        return;
    }
    // The printer is made once and kept, so choices made in page setup stay for later prints.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter& printer = *m_printer;
    // Each print starts the dialog at all pages, whatever range was chosen last time.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    bool accepted = false;
    if (m_dialogs.print) {
        accepted = m_dialogs.print(printer, this);
    } else {
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, pageCount());
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return;
    report::PrintOptions options;
    // Printer pages count from 1, as do the print options; for the current page m_page is 0-based
    // and so gets 1 added. All pages leaves the options at their defaults.
    if (printer.printRange() == QPrinter::PageRange) {
        options.firstPage = printer.fromPage();
        options.lastPage = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        options.firstPage = options.lastPage = m_page + 1;
    }
    // Once page setup has been accepted, the printer's own page layout is kept for printing.
    options.keepDeviceLayout = m_pageSetUp;
    try {
        report::printWithPrinter(m_doc, printer, options);
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

// Works on the same kept printer as print; m_pageSetUp stays true once a setup has been accepted,
// even if a later one is cancelled.
void PreviewWindow::pageSetup() {
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    bool accepted = false;
    if (m_dialogs.pageSetup) {
        accepted = m_dialogs.pageSetup(*m_printer, this);
    } else {
        QPageSetupDialog dialog(m_printer.get(), this);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (accepted)
        m_pageSetUp = true;
}

} // namespace quillerby
