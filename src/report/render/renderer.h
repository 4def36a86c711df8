#pragma once

#include "report/layout/prepareddocument.h"

#include <QImage>
#include <QStringList>

class QPainter;
class QPagedPaintDevice;

namespace quillerby::report {

// Draws one page on a painter whose coordinate system is mm from the page's top left corner (scale the
// painter by device dots per mm first). With a valid `areaMm`, only the items that reach into that part of
// the page are drawn (a view showing part of a page). GUI thread only.
void paintPage(QPainter& painter, const PreparedPage& page, const QRectF& areaMm = QRectF());

// How printDocument() places pages on the device.
struct PrintOptions {
    // Pages `firstPage`..`lastPage` (1-based, inclusive); 0 = from the first / to the last page.
    int firstPage = 0;
    int lastPage = 0;
    // false: every page gets a paper of its own size and no margins. true: the device keeps the page
    // layout it has (a paper and margins chosen by the user) and each page is scaled down, never up, to
    // fit its printable area, centred at the top.
    bool keepDeviceLayout = false;
};

// Prints the pages on a paged device (QPrinter, QPdfWriter). The device must not be active yet. Raises
// Error when the device cannot be painted on. GUI thread.
void printDocument(const PreparedDocument& doc, QPagedPaintDevice& device, const PrintOptions& options = {});

// Rewrites the text layer of a PDF file written by QPdfWriter or QPrinter in place (see withPlainTextLayer).
// False when the file cannot be read or written.
bool makeTextLayerPlain(const QString& path);

// PDF through QPdfWriter: fonts embedded, text selectable. Written to a temporary file and renamed, so a
// failure leaves no half file. Raises Error naming the file.
void exportPdf(const PreparedDocument& doc, const QString& path, const QString& title = {});

// One page as an image on a white background at `dpi` dots per inch.
QImage renderPage(const PreparedPage& page, double dpi);

// Every page as an image file whose format follows the extension (".png", ".jpg"): a single page goes to
// `path`, several to name_1.ext, name_2.ext, … beside it. Returns the files written; raises Error
// naming the file that failed.
QStringList exportImages(const PreparedDocument& doc, const QString& path, double dpi = 150,
                         int quality = 90);

} // namespace quillerby::report
