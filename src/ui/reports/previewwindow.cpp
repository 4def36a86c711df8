#include "reports/previewwindow.h"

#include "common/error.h"
#include "report/render/renderer.h"
#include "widgets/prompter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace quillerby {

namespace {

constexpr double kScreenDpi = 96;
const int kZoomSteps[] = {50, 75, 100, 125, 150, 200, 300};

QToolButton* toolButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

} // namespace

PreviewWindow::PreviewWindow(report::PreparedDocument doc, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_doc(std::move(doc)), m_prompter(prompter) {
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(tr("Preview"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(720, 860);

    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);

    auto* printButton = new QToolButton(bar);
    printButton->setObjectName(QStringLiteral("PrintButton"));
    printButton->setText(tr("Print"));
    printButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(printButton, &QToolButton::clicked, this, &PreviewWindow::print);
    auto* pdfButton = new QToolButton(bar);
    pdfButton->setObjectName(QStringLiteral("PdfButton"));
    pdfButton->setText(tr("Export to PDF"));
    connect(pdfButton, &QToolButton::clicked, this, &PreviewWindow::exportToPdf);

    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setObjectName(QStringLiteral("ZoomBox"));
    m_zoomBox->addItem(tr("Page width"), 0);
    for (int step : kZoomSteps)
        m_zoomBox->addItem(QStringLiteral("%1 %").arg(step), step);
    connect(m_zoomBox, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        const int percent = m_zoomBox->itemData(index).toInt();
        if (percent == 0)
            fitWidth();
        else
            setZoom(percent / 100.0);
    });

    m_first = toolButton(bar, "FirstPage", QStyle::SP_MediaSkipBackward, tr("First page"));
    m_previous = toolButton(bar, "PreviousPage", QStyle::SP_ArrowBack, tr("Previous page"));
    m_next = toolButton(bar, "NextPage", QStyle::SP_ArrowForward, tr("Next page"));
    m_last = toolButton(bar, "LastPage", QStyle::SP_MediaSkipForward, tr("Last page"));
    connect(m_first, &QToolButton::clicked, this, [this] { setCurrentPage(0); });
    connect(m_previous, &QToolButton::clicked, this, [this] { setCurrentPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { setCurrentPage(m_page + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { setCurrentPage(pageCount() - 1); });
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setObjectName(QStringLiteral("PageBox"));
    m_pageBox->setRange(1, std::max(1, pageCount()));
    connect(m_pageBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int value) { setCurrentPage(value - 1); });
    m_pageTotal = new QLabel(bar);

    for (QWidget* w : std::initializer_list<QWidget*>{printButton, pdfButton, m_zoomBox})
        row->addWidget(w);
    row->addStretch();
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_first, m_previous, m_pageBox, m_pageTotal, m_next, m_last})
        row->addWidget(w);

    m_canvas = new QLabel;
    m_canvas->setAlignment(Qt::AlignCenter);
    m_canvas->setObjectName(QStringLiteral("PageCanvas"));
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_canvas);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(bar);
    root->addWidget(m_scroll, 1);

    render();
}

void PreviewWindow::setCurrentPage(int page) {
    page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    if (page == m_page) {
        updateControls();
        return;
    }
    m_page = page;
    render();
}

void PreviewWindow::setZoom(double zoom) {
    m_fitWidth = false;
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    render();
}

void PreviewWindow::fitWidth() {
    m_fitWidth = true;
    render();
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (m_fitWidth)
        render();
}

void PreviewWindow::render() {
    if (m_doc.pages.isEmpty()) {
        m_canvas->setText(tr("The report has no pages"));
        updateControls();
        return;
    }
    const report::PreparedPage& page = m_doc.pages[m_page];
    if (m_fitWidth && page.size.width() > 0) {
        // Room for the page and a small border, without the vertical scroll bar.
        const int room = m_scroll->viewport()->width() - 16;
        m_zoom = std::clamp(room / (page.size.width() / 25.4 * kScreenDpi), 0.1, 8.0);
    }
    const double dpi = kScreenDpi * m_zoom * devicePixelRatioF();
    QImage image = report::renderPage(page, dpi);
    image.setDevicePixelRatio(devicePixelRatioF());
    m_canvas->setPixmap(QPixmap::fromImage(image));
    m_canvas->resize(m_canvas->sizeHint());
    updateControls();
}

void PreviewWindow::updateControls() {
    const int count = pageCount();
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setRange(1, std::max(1, count));
    m_pageBox->setValue(m_page + 1);
    m_pageTotal->setText(tr("of %1").arg(count));
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < count);
    m_last->setEnabled(m_page + 1 < count);
    const QSignalBlocker blockZoom(m_zoomBox);
    const int index = m_fitWidth ? 0 : m_zoomBox->findData(int(std::lround(m_zoom * 100)));
    if (index >= 0)
        m_zoomBox->setCurrentIndex(index);
    else
        m_zoomBox->setEditText(QStringLiteral("%1 %").arg(std::lround(m_zoom * 100)));
}

void PreviewWindow::exportToPdf() {
    QString path = m_prompter.saveFileName(tr("Export to PDF"), tr("PDF file (*.pdf)"), this);
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QLatin1String(".pdf");
    try {
        report::exportPdf(m_doc, path, windowTitle());
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

void PreviewWindow::print() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, std::max(1, pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        report::printDocument(m_doc, printer);
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

} // namespace quillerby
