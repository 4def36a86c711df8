#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace quillerby {

enum class PromptKind { Plain, Information, Warning, Error, Confirmation };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };

// Every message box, web address and file question of the program goes through here, so windows can be
// driven by a script in tests. Texts are passed exactly as the program defines them; "\r\n" and "\r" become
// line breaks only when shown. Used on the UI thread only.
class Prompter {
public:
    virtual ~Prompter() = default;

    virtual PromptAnswer show(PromptKind kind, const QString& text, PromptButtons buttons,
                              QWidget* parent = nullptr) = 0;
    // Opens a web address in the default browser; failures are silent, as nothing can be done about them.
    virtual void openUrl(const QUrl& url) = 0;
    // Asks for an existing file; empty when cancelled.
    virtual QString openFileName(const QString& caption, const QString& filter,
                                 QWidget* parent = nullptr) = 0;
    // Asks where to save a file; empty when cancelled.
    virtual QString saveFileName(const QString& caption, const QString& filter,
                                 QWidget* parent = nullptr) = 0;

    void plain(const QString& text, QWidget* parent = nullptr) {
        show(PromptKind::Plain, text, PromptButtons::Ok, parent);
    }
    void information(const QString& text, QWidget* parent = nullptr) {
        show(PromptKind::Information, text, PromptButtons::Ok, parent);
    }
    void warning(const QString& text, QWidget* parent = nullptr) {
        show(PromptKind::Warning, text, PromptButtons::Ok, parent);
    }
    void error(const QString& text, QWidget* parent = nullptr) {
        show(PromptKind::Error, text, PromptButtons::Ok, parent);
    }
    PromptAnswer confirm(const QString& text, PromptButtons buttons, QWidget* parent = nullptr) {
        return show(PromptKind::Confirmation, text, buttons, parent);
    }

    // Whether the system has a printer to print on.
    virtual bool hasPrinter();
    // Printing where the system has no printer: says so and offers to save the pages as a PDF file instead.
    // Returns the file chosen (ending in ".pdf"), or empty when the user declines or cancels.
    QString pdfInsteadOfPrinter(QWidget* parent = nullptr);

    // "Export" of a window's list: asks where to save it (an Excel workbook or a CSV file, told apart by the
    // name's ending) and hands the path to `write`; an Error it raises is shown. Nothing when cancelled.
    void exportList(const std::function<void(const QString& path)>& write, QWidget* parent = nullptr);

    // The text as a message box shows it.
    static QString displayText(QString text) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return text;
    }
};

// The desktop implementation: QMessageBox, QDesktopServices, QFileDialog.
class QtPrompter : public Prompter {
public:
    PromptAnswer show(PromptKind kind, const QString& text, PromptButtons buttons, QWidget* parent) override;
    void openUrl(const QUrl& url) override;
    QString openFileName(const QString& caption, const QString& filter, QWidget* parent) override;
    QString saveFileName(const QString& caption, const QString& filter, QWidget* parent) override;
};

// For runs without anybody at the screen (benchmarks, screenshots): every message goes to standard error,
// after `prefix`, and is answered with Ok; no link is opened and no file is chosen.
class UnattendedPrompter : public Prompter {
public:
    explicit UnattendedPrompter(QString prefix = {}) : m_prefix(std::move(prefix)) {}
    PromptAnswer show(PromptKind kind, const QString& text, PromptButtons buttons, QWidget* parent) override;
    void openUrl(const QUrl&) override {}
    QString openFileName(const QString&, const QString&, QWidget*) override { return {}; }
    QString saveFileName(const QString&, const QString&, QWidget*) override { return {}; }

private:
    QString m_prefix;
};

} // namespace quillerby
