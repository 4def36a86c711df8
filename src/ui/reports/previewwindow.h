#pragma once

#include "report/layout/prepareddocument.h"
#include "report/layout/reportrunner.h"
#include "report/model/report.h"

#include <QDialog>
#include <QList>

#include <atomic>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QThread;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace quillerby {

class Prompter;
class PageCanvas;

// Preview of a prepared report: one page at a time at any zoom (or fitted to the width or the whole
// page), page navigation, an outline beside the page (the document's entries: one per invoice, one per
// group of a report; the pages when it has none), find, a text chosen on the page (a click) that can be
// changed before printing (a double click; the template is not touched) and copied, the page copied as an
// image, printing with page set-up, export (PDF, XLSX, JPEG, HTML) and our own prepared-report files. Any
// window can open it with a document it has, or hand it the work so that page 1 shows while later pages are
// still being laid out (feed(), prepare()). Holds its own copy of the document. UI thread.
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    enum class ZoomMode { Fixed, FitWidth, FitPage };

    // Produces the next pages of a report being laid out: appends them to `more` and returns true, or
    // returns false when there are no more. Raises Error to stop with a message.
    using PageFeed = std::function<bool(report::PreparedDocument& more)>;

    // The dialogs the window would show, replaceable in tests: each gets the window's printer and
    // returns false when the user cancels.
    struct Dialogs {
        std::function<bool(QPrinter&, QWidget*)> print;
        std::function<bool(QPrinter&, QWidget*)> pageSetup;
        // Asks for the new text of a text on the page; `text` comes in with the text it has.
        std::function<bool(QString& text, QWidget*)> editText;
    };

    PreviewWindow(report::PreparedDocument doc, Prompter& prompter, QWidget* parent = nullptr);
    // An empty preview, to be filled by feed() or prepare().
    explicit PreviewWindow(Prompter& prompter, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    // Calls `feed` again and again, a slice at a time between the window's events, until it has no more
    // pages; the page count follows. Replaces the document shown.
    void feed(PageFeed feed);
    // Lays `report` out on a worker thread with `runner`'s datasets (which must allow it, as
    // MemoryDataset does); pages appear as they are made, and the finished document (with its page
    // count in [TotalPages#]) replaces them at the end. Replaces the document shown.
    void prepare(report::Report report, report::ReportRunner runner);
    bool isLayingOut() const { return m_layingOut; }

    const report::PreparedDocument& document() const { return m_doc; }
    int pageCount() const { return int(m_doc.pages.size()); }
    int currentPage() const { return m_page; } // 0-based
    void setCurrentPage(int page);             // clamped to the pages there are

    // Zoom as a factor of real size (1 = 100 %), 0.1 to 8; setting it ends fitting.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // Fits the page width, or the whole page, into the view (kept while the window is resized).
    void fitWidth();
    void fitPage();
    ZoomMode zoomMode() const { return m_zoomMode; }
    bool isFitWidth() const { return m_zoomMode == ZoomMode::FitWidth; }

    // Finds the next text box that contains `text` (ignoring case) after the current hit, wrapping
    // around at the end; shows its page, marks it and scrolls it into view. A new text starts from
    // the current page. Returns false when no box contains it.
    bool find(const QString& text);
    // The current hit: its page and its item's index on that page; page -1 when there is none. A text
    // chosen on the page (selectAt) is the current hit as well.
    QPair<int, int> currentHit() const { return m_hit; }

    // Chooses the text under `pointMm` (mm from the current page's top left corner), the uppermost one
    // where texts overlap; returns false (and chooses nothing) where there is none.
    bool selectAt(const QPointF& pointMm);
    // Changes the chosen text on the prepared page (through Dialogs::editText, else an input box); the
    // template is not touched. A text that shrinks to fit its box fits it again. Returns true when changed.
    bool editSelected();
    // Puts the chosen text on the clipboard; false when no text is chosen.
    bool copySelected();
    // Puts the current page on the clipboard as an image (150 dpi).
    void copyPage();

    // The outline shown beside the page: the document's entries, or one per page when it has none.
    QTreeWidget* outlineView() const { return m_outline; }

    // A line in the window's bar about what it shows (for instance why the built-in receipt stands in for
    // a template); an empty text hides it.
    void setNotice(const QString& text);
    QString notice() const;

    void setDialogs(Dialogs dialogs) { m_dialogs = std::move(dialogs); }
    // Prints the pages the print dialog chooses; after a page set-up, on its paper and margins. Where the
    // system has no printer it says so and offers to save the pages as a PDF file instead.
    void print();
    // Chooses the paper, orientation and margins print() uses.
    void pageSetup();
    // Each asks for a file and writes the document; failures are shown through the prompter. The
    // workbook is opened (QDesktopServices) once written; JPEG writes one file per page.
    void exportToPdf();
    void exportToXlsx();
    void exportToJpeg();
    void exportToHtml();
    // Our own prepared-report files (".qpd").
    void saveDocument();
    void openDocument();

signals:
    // The number of pages grew (or the document was replaced).
    void pagesChanged(int count);
    void layoutFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWidgets();
    void setDocument(report::PreparedDocument doc);
    void appendPage(int index, const report::PreparedPage& page);
    void feedSlice();
    void scheduleSlice();
    void finishLayout();
    void failLayout(const QString& message);
    void stopWorker();
    void render();
    double fittedZoom(const QSizeF& pageMm) const;
    void updateControls();
    QString askFile(const QString& caption, const QString& filter, const QString& suffix);
    // Writes the document to a PDF file at `path` (nothing when empty); a failure is shown.
    void writePdf(const QString& path);
    bool readyForOutput();
    QWidget* buildEditingButtons(QWidget* parent);
    void fillOutline();
    void outlineChosen();

    report::PreparedDocument m_doc;
    Prompter& m_prompter;
    int m_page = 0;
    double m_zoom = 1;
    ZoomMode m_zoomMode = ZoomMode::FitWidth;
    QString m_findText;
    QPair<int, int> m_hit{-1, -1};
    PageFeed m_feed;
    int m_feedGeneration = 0;
    bool m_layingOut = false;
    QThread* m_worker = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    Dialogs m_dialogs;
    std::unique_ptr<QPrinter> m_printer;
    bool m_pageSetUp = false;
    bool m_rendering = false;

    QScrollArea* m_scroll = nullptr;
    PageCanvas* m_canvas = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageTotal = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QLineEdit* m_findEdit = nullptr;
    QLabel* m_findState = nullptr;
    QLabel* m_notice = nullptr;
    QToolButton* m_first = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
    QList<QWidget*> m_outputs; // disabled while pages are still being laid out
    QTreeWidget* m_outline = nullptr;
    int m_outlineFilled = -1; // pages the outline was filled for (-1: not filled)
    int m_outlineShown = 0;   // entries (or pages) listed so far
    bool m_outlineByPage = false;
    QList<QTreeWidgetItem*> m_outlineParents; // the last entry of each level
};

} // namespace quillerby
