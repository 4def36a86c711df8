#pragma once

#include "report/layout/prepareddocument.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace quillerby {

class Prompter;

// Preview of a prepared report: one page at a time at a zoom (or fitted to the width), page navigation,
// printing and export to PDF. Holds its own copy of the document. UI thread.
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    PreviewWindow(report::PreparedDocument doc, Prompter& prompter, QWidget* parent = nullptr);

    const report::PreparedDocument& document() const { return m_doc; }
    int pageCount() const { return int(m_doc.pages.size()); }
    int currentPage() const { return m_page; } // 0-based
    void setCurrentPage(int page);             // clamped to the pages there are
    // Zoom as a factor of real size (1 = 100 %); setting it ends fit-width.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // Fits the page width into the view (kept while the window is resized).
    void fitWidth();
    bool isFitWidth() const { return m_fitWidth; }

    // Asks for a file and writes the document as PDF; failures are shown through the prompter.
    void exportToPdf();
    // Asks for a printer and prints every page.
    void print();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void updateControls();

    report::PreparedDocument m_doc;
    Prompter& m_prompter;
    int m_page = 0;
    double m_zoom = 1;
    bool m_fitWidth = true;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_canvas = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageTotal = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QToolButton* m_first = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
};

} // namespace quillerby
