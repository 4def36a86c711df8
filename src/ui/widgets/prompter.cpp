/*
 * Gives the program its prompts. Prompter builds a printer check, a PDF path prompt and a list
 * export on its confirm, saveFileName and error calls. QtPrompter answers prompts with Qt message
 * boxes and file dialogs. UnattendedPrompter writes each message to stderr after its prefix and
 * answers Ok at once.
 */
#include "widgets/prompter.h"

#include "common/error.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QTextStream>

namespace quillerby {

namespace {
// Gives the texts below a translation context named Prompter through tr(), without a QObject.
struct PrompterTexts {
    Q_DECLARE_TR_FUNCTIONS(Prompter)
};
} // namespace

bool Prompter::hasPrinter() {
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

// Empty when the user declines or cancels the dialog; otherwise the chosen path, with ".pdf" added
// unless it ends so in any case: "report" becomes "report.pdf", "Report.PDF" stays.
QString Prompter::pdfInsteadOfPrinter(QWidget* parent) {
    if (confirm(PrompterTexts::tr("No printer is installed on this computer.\rDo you want to save a PDF file "
                                  "instead?"),
                PromptButtons::YesNo, parent) != PromptAnswer::Yes)
        return {};
    QString path =
        saveFileName(PrompterTexts::tr("Save as PDF"), PrompterTexts::tr("PDF file (*.pdf)"), parent);
    if (!path.isEmpty() && !path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QLatin1String(".pdf");
    return path;
}

// Nothing is written on cancel. The path goes on as chosen, so write must tell workbook from CSV
// itself; only Error exceptions are caught and shown, others reach the caller.
void Prompter::exportList(const std::function<void(const QString& path)>& write, QWidget* parent) {
    const QString path = saveFileName(PrompterTexts::tr("Export"),
                                      PrompterTexts::tr("Excel workbook (*.xlsx);;CSV (*.csv)"), parent);
    if (path.isEmpty())
        return;
    try {
        write(path);
    } catch (const Error& e) {
        error(e.message(), parent);
    }
}

PromptAnswer QtPrompter::show(PromptKind kind, const QString& text, PromptButtons buttons, QWidget* parent) {
    // Without a parent the box belongs to the active window, if any.
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setText(displayText(text));
    // Plain prompts keep the application's name as title; every other kind replaces it below.
    box.setWindowTitle(QApplication::applicationDisplayName());
    switch (kind) {
    case PromptKind::Plain:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case PromptKind::Information:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle(QObject::tr("Information"));
        break;
    case PromptKind::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(QObject::tr("Warning"));
        break;
    case PromptKind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(QObject::tr("Error"));
        break;
    case PromptKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle(QObject::tr("Confirm"));
        break;
    }
    switch (buttons) {
    case PromptButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case PromptButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case PromptButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case PromptButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // Any result besides Ok, Yes and No comes back as Cancel.
    switch (box.exec()) {
    case QMessageBox::Ok:
        return PromptAnswer::Ok;
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    default:
        return PromptAnswer::Cancel;
    }
}

void QtPrompter::openUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

QString QtPrompter::openFileName(const QString& caption, const QString& filter, QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

} // namespace quillerby

namespace quillerby {

QString QtPrompter::saveFileName(const QString& caption, const QString& filter, QWidget* parent) {
    return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
}

// Never waits for input: the answer is Ok whatever kind and buttons were asked for.
PromptAnswer UnattendedPrompter::show(PromptKind, const QString& text, PromptButtons, QWidget*) {
    QTextStream(stderr) << m_prefix << displayText(text) << Qt::endl;
    return PromptAnswer::Ok;
}

} // namespace quillerby
