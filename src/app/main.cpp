#include "app/interfacelanguage.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "app/theme.h"
#include "common/error.h"
#include "config/datamodule.h"
#include "report/render/reportfonts.h"
#include "reports/designerwindow.h"
#include "widgets/prompter.h"
#include "widgets/windowregistry.h"

#include <QApplication>
#include <QFileInfo>

using namespace quillerby;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    registerUiResources();
    report::registerReportFonts();
    QApplication::setApplicationName(QStringLiteral("Quillerby"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillerby"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLERBY_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));

    QtPrompter prompter;
    const QString themeError = applyTheme(app);
    if (!themeError.isEmpty())
        prompter.warning(themeError);

    // The language: --language for this run, else config.ini's Language key, else English.
    const QStringList args = QApplication::arguments();
    const LanguageOption option = languageOption(args);
    if (!option.error.isEmpty()) {
        prompter.error(option.error);
        return 1;
    }
    DataModule dm(AppPaths::system());
    Translation translation;
    applyLanguage(translation, option.language.value_or(configuredLanguage(dm)));

    // quillerby --designer FILE: the report designer on its own, on FILE (a new template when it does not
    // exist yet); its preview uses sample invoice rows.
    const int designerAt = int(args.indexOf(QStringLiteral("--designer")));
    if (designerAt > 0) {
        const QString path = args.value(designerAt + 1);
        report::Report design = DesignerWindow::newReport(QStringLiteral("prod details"));
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            try {
                design = report::Report::load(path);
            } catch (const Error& e) {
                prompter.error(e.message());
                return 1;
            }
        }
        DesignerWindow designer(design, path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath(),
                                invoiceDesignerContext(), prompter);
        designer.showMaximized();
        designer.exec();
        return 0;
    }

    const bool firstRun = !dm.configExists();
    if (!prepareDataModule(dm, prompter, settingsWindowRunner(dm, prompter)))
        return 0;
    // A language chosen in the first-run wizard applies to the main window at once.
    if (firstRun && !option.language)
        applyLanguage(translation, configuredLanguage(dm));

    WindowRegistry registry;
    Session session = createSession(dm, prompter, registry, templateWindowRunner(dm, prompter));
    session.mainWindow->showMaximized();
    session.mainWindow->afterShown();
    return app.exec();
}
