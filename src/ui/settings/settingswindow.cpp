/*
 * Runs the settings dialog, which doubles as the first-run wizard. Checkable side buttons switch a
 * tab widget with a hidden tab bar between the database panel, the taxes page and the store page,
 * reloading each page on every switch. In the wizard, Next tests and saves the database and moves
 * to the store page; Finish starts a store test whose success closes the dialog. Each store test
 * runs on a StoreTestWorker thread that reaches the window only through a shared Link, posting
 * messages and its outcome to the UI thread. The window owns each worker until its thread has
 * ended, and its destructor cuts the Link, leaving workers still running to delete themselves.
 */
#include "settings/settingswindow.h"

#include "app/interfacelanguage.h"
#include "common/error.h"
#include "config/datamodule.h"
#include "db/serverdiscovery.h"
#include "settings/databasepanel.h"
#include "settings/storepage.h"
#include "settings/taxespage.h"
#include "store/shopclient.h"
#include "widgets/links.h"
#include "widgets/prompter.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSemaphore>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

namespace quillerby {

// Shared by the window and every worker, so it lives until the last of them lets go. `window` is
// read and cleared under `mutex`, while `gone` can be polled without it.
struct SettingsWindow::Link {
    QMutex mutex;
    SettingsWindow* window = nullptr;
    std::atomic<bool> gone{false};

    // Runs `call` on the window's thread unless the window is gone. Never blocks.
    template <typename F> bool post(F call) {
        // Queueing under the lock means the destructor, which clears `window` under the same lock,
        // runs either before this check or after the call is queued. Queued lambdas still check
        // `window` again when they run.
        QMutexLocker lock(&mutex);
        if (!window)
            return false;
        QMetaObject::invokeMethod(window, std::move(call), Qt::QueuedConnection);
        return true;
    }
};

// One store test. Its messages are shown on the UI thread while it waits; it reports its outcome and its end
// to the window, which releases it.
class StoreTestWorker : public QThread {
public:
    // Stored parameters are read here, on the creating thread, so run() uses only its own copies
    // of the network settings and relay address.
    StoreTestWorker(const DataModule& dm, StoreTestInput input, std::shared_ptr<SettingsWindow::Link> link)
        : m_dm(dm), m_input(std::move(input)), m_link(std::move(link)) {
        ConnectionParams p = dm.storedParamsOrDefaults();
        m_network = NetworkSettings::from(p);
        m_relay = p.relayUrl;
    }

protected:
    void run() override {
        std::unique_ptr<DataModule::ThreadConnection> connection;
        StoreTestServices services;
        // The database is opened only if the test asks for it, and the connection is made on this
        // worker thread.
        services.database = [&] {
            connection = std::make_unique<DataModule::ThreadConnection>(m_dm, ConnectionRole::Local);
            return connection->db();
        };
        services.catalogue = &m_dm.catalogue();
        services.network = &m_network;
        services.relayBase = m_relay;
        // Each message holds the test until the window has shown it or is gone.
        services.message = [this](const QString& text) { showAndWait(text); };
        const StoreTestOutcome outcome = runStoreTest(m_input, services);
        // Closed here on the worker thread, before the outcome is reported.
        connection.reset();
        auto link = m_link;
        StoreTestWorker* self = this;
        // `self` lets the window delete or park this worker; once the window is gone the post is
        // refused and the worker is never reported.
        link->post([link, self, outcome] {
            if (link->window)
                link->window->storeTestDone(self, outcome);
        });
    }

private:
    void showAndWait(const QString& text) {
        // Held through shared pointers by both sides, so it lives until the later of the two lets
        // go.
        auto shown = std::make_shared<QSemaphore>();
        auto link = m_link;
        // A refused post means the window is gone; the message is skipped and the test goes on.
        if (!link->post([link, shown, text] {
                if (link->window)
                    link->window->showWorkerMessage(text);
                shown->release();
            }))
            return;
        // Polls every 50 ms instead of waiting forever, so a window destroyed while a message is
        // pending frees the worker within about 50 ms.
        while (!shown->tryAcquire(1, 50)) {
            if (link->gone)
                return;
        }
    }

    const DataModule& m_dm;
    StoreTestInput m_input;
    NetworkSettings m_network;
    QString m_relay;
    std::shared_ptr<SettingsWindow::Link> m_link;
};

SettingsWindow::SettingsWindow(DataModule& dm, Prompter& prompter, bool wizard, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_prompter(prompter), m_wizard(wizard), m_link(std::make_shared<Link>()) {
    // Set before any worker exists, since workers are made only by startStoreTest.
    m_link->window = this;
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(tr("Setting"));
    setFixedSize(673, 478);

    const auto side = [this](const char* name, const QString& caption, const char* icon) {
        auto* b = new QPushButton(QIcon(QLatin1String(icon)), caption, this);
        b->setObjectName(QLatin1String(name));
        b->setIconSize(QSize(32, 32));
        b->setMinimumHeight(64);
        b->setMinimumWidth(150);
        b->setCheckable(true);
        // Auto-exclusive among the window's children, so checking one side button unchecks the
        // others. autoDefault is off so that Enter reaches Next.
        b->setAutoExclusive(true);
        b->setAutoDefault(false);
        m_sideButtons << b;
        return b;
    };
    QPushButton* dbButton = side("Button1", tr("DataBase Setting"), ":/icons/settings.svg");
    QPushButton* taxButton = side("Button2", tr("Taxes && Numbers"), ":/icons/analytics.svg");
    QPushButton* storeButton = side("Button11", tr("Store Setting"), ":/icons/products.svg");
    // The column is as wide as its widest caption with its icon (the theme's own minimum is narrower), so a
    // longer caption widens the window instead of being cut.
    int sideWidth = 150;
    for (QPushButton* b : std::as_const(m_sideButtons)) {
        b->ensurePolished();
        sideWidth = qMax(sideWidth, b->sizeHint().width());
    }
    auto* sideColumn = new QVBoxLayout;
    for (QPushButton* b : std::as_const(m_sideButtons)) {
        b->setMinimumWidth(sideWidth);
        sideColumn->addWidget(b);
        b->setEnabled(!wizard);
    }
    sideColumn->addStretch();
    // The language, named in its own script, on every page and in the wizard.
    auto* languageLabel = new QLabel(tr("Language"), this);
    m_languageBox = new QComboBox(this);
    m_languageBox->setObjectName(QStringLiteral("LanguageBox"));
    m_languageBox->addItem(QStringLiteral("English"), languageCode(Language::English));
    m_languageBox->addItem(QStringLiteral("العربية"), languageCode(Language::Arabic));
    // Index 0 is English and 1 Arabic, the mapping chooseLanguage also uses; any other stored
    // language shows English.
    m_languageBox->setCurrentIndex(dm.storedParamsOrDefaults().language == Language::Arabic ? 1 : 0);
    languageLabel->setBuddy(m_languageBox);
    sideColumn->addWidget(languageLabel);
    sideColumn->addWidget(m_languageBox);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // Pages change only through showPage.
    m_pages->tabBar()->hide();

    auto* page1 = new QWidget;
    page1->setObjectName(QStringLiteral("TabSheet1"));
    // Reads m_wizardRun when a test runs, so it is false until next() sets it.
    m_panel = new DatabasePanel(dm, prompter, [this] { return m_wizardRun; }, page1);
    auto* nextButton = new QPushButton(tr("Next"), page1);
    nextButton->setObjectName(QStringLiteral("Button4"));
    nextButton->setDefault(true);
    auto* help = new QPushButton(tr("Help"), page1);
    help->setObjectName(QStringLiteral("Button7"));
    auto* page1Buttons = new QHBoxLayout;
    page1Buttons->addWidget(help);
    page1Buttons->addStretch();
    page1Buttons->addWidget(nextButton);
    auto* page1Layout = new QVBoxLayout(page1);
    page1Layout->setContentsMargins(4, 4, 4, 4);
    page1Layout->addWidget(m_panel, 1);
    page1Layout->addLayout(page1Buttons);
    m_pages->addTab(page1, tr("DataBase Setting"));

    auto* page2 = new QWidget;
    page2->setObjectName(QStringLiteral("TabSheet2"));
    m_taxes = new TaxesPage(dm, prompter, page2);
    auto* page2Layout = new QVBoxLayout(page2);
    page2Layout->setContentsMargins(4, 4, 4, 4);
    page2Layout->addWidget(m_taxes);
    m_pages->addTab(page2, tr("Taxes && Numbers"));

    auto* page3 = new QWidget;
    page3->setObjectName(QStringLiteral("TabSheet3"));
    m_store = new StorePage(dm, prompter, page3);
    auto* finishButton = new QPushButton(tr("Finish"), page3);
    finishButton->setObjectName(QStringLiteral("Button5"));
    auto* page3Buttons = new QHBoxLayout;
    page3Buttons->addStretch();
    page3Buttons->addWidget(finishButton);
    auto* page3Layout = new QVBoxLayout(page3);
    page3Layout->setContentsMargins(4, 4, 4, 4);
    page3Layout->addWidget(m_store, 1);
    page3Layout->addLayout(page3Buttons);
    m_pages->addTab(page3, tr("Store Details"));

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(sideColumn);
    layout->addWidget(m_pages, 1);

    connect(dbButton, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(taxButton, &QPushButton::clicked, this, [this] { showPage(1); });
    connect(storeButton, &QPushButton::clicked, this, [this] { showPage(2); });
    // activated fires only for the user's choice, so chooseLanguage setting the index does not
    // call back in; an unknown code falls back to English.
    connect(m_languageBox, &QComboBox::activated, this, [this](int index) {
        chooseLanguage(languageFromCode(m_languageBox->itemData(index).toString()).value_or(Language::English));
    });
    connect(nextButton, &QPushButton::clicked, this, &SettingsWindow::next);
    connect(finishButton, &QPushButton::clicked, this, &SettingsWindow::finish);
    connect(help, &QPushButton::clicked, this,
            [this] { m_prompter.openUrl(guideUrl(QStringLiteral("/guide#getting-started"))); });
    // Goes through closeEvent, so the panel's Close asks the same questions as the window's own
    // close.
    connect(m_panel, &DatabasePanel::closeRequested, this, &QWidget::close);
    connect(m_store, &StorePage::testRequested, this, &SettingsWindow::startStoreTest);

    // Filled before showPage(0), whose refresh sets the server text over this list.
    m_panel->fillLocalServers(localSqlServerInstances());
    showPage(0);
    growToFitLayout(this);
}

SettingsWindow::~SettingsWindow() {
    {
        // After this block no post succeeds, and workers waiting on a message stop waiting.
        QMutexLocker lock(&m_link->mutex);
        m_link->window = nullptr;
        m_link->gone = true;
    }
    // Workers still at work finish on their own and release themselves; those that already reported their
    // end are only finishing their thread.
    for (StoreTestWorker* w : std::as_const(m_running)) {
        // Detached so the window's deletion cannot delete a running thread. Each deletes itself
        // once its thread ends, and one already ended is queued for deletion now, since finished
        // will not fire again.
        w->setParent(nullptr);
        connect(w, &QThread::finished, w, &QObject::deleteLater);
        if (w->isFinished())
            w->deleteLater();
    }
    QMutexLocker lock(&m_terminatedLock);
    for (StoreTestWorker* w : std::as_const(m_terminated)) {
        // These workers have already reported, so their threads are only returning from run().
        w->wait();
        delete w;
    }
    m_terminated.clear();
}

void SettingsWindow::showPage(int index) {
    m_pages->setCurrentIndex(index);
    // An index outside the side buttons checks none of them.
    if (index >= 0 && index < m_sideButtons.size())
        m_sideButtons[index]->setChecked(true);
    switch (index) {
    case 0:
        // For the database page, refresh rewrites the fields from the configuration file.
        m_panel->refresh();
        break;
    case 1:
        m_taxes->reload();
        break;
    case 2:
        m_store->reload();
        break;
    default:
        break;
    }
}

int SettingsWindow::currentPage() const { return m_pages->currentIndex(); }

void SettingsWindow::chooseLanguage(Language language) {
    const int index = language == Language::Arabic ? 1 : 0;
    if (m_languageBox->currentIndex() != index)
        m_languageBox->setCurrentIndex(index);
    // Without a configuration file the choice waits here until next() or closeEvent finds the file
    // present.
    m_pendingLanguage = language;
    if (m_dm.configExists())
        writePendingLanguage();
}

void SettingsWindow::writePendingLanguage() {
    if (!m_pendingLanguage || !m_dm.configExists())
        return;
    const Language language = *m_pendingLanguage;
    // Cleared before writing, so a failed write is reported once and not tried again unless a
    // language is chosen anew.
    m_pendingLanguage.reset();
    try {
        saveLanguage(m_dm.paths().appDataFolder, language);
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
        return;
    }
    // The first run's main window is created after the wizard, already in the new language.
    if (!m_wizard)
        m_prompter.information(tr("The new language takes effect when you start the program again."), this);
}

void SettingsWindow::next() {
    // Set first so that the test below counts as the wizard's.
    m_wizardRun = true;
    m_panel->testConnection();
    // Saves only after a test that succeeded.
    if (m_panel->databaseCorrectSetting())
        m_panel->save();
    // Comes after the save, so a configuration written by it lets the pending language be written
    // too.
    writePendingLanguage();
    // Goes straight to the store page, skipping taxes, only once the panel reports a save.
    if (m_panel->databaseSaveSetting())
        showPage(2);
}

void SettingsWindow::finish() {
    m_store->startTest();
    // Outcomes reach storeTestDone through a queued post, so they are handled only after this flag
    // is set.
    m_finishRequested = true;
}

void SettingsWindow::startStoreTest(const QString& link, const QString& key, const QString& secret) {
    // No parent; it stays in m_running until it reports, and the destructor detaches any still
    // there.
    auto* worker = new StoreTestWorker(m_dm, StoreTestInput{link, key, secret}, m_link);
    m_running << worker;
    worker->start();
}

void SettingsWindow::showWorkerMessage(const QString& text) { m_prompter.plain(text, this); }

void SettingsWindow::storeTestDone(StoreTestWorker* worker, StoreTestOutcome outcome) {
    switch (outcome) {
    // A failed test withdraws a pending Finish, so a later passing test does not close the window
    // on its own.
    case StoreTestOutcome::DatabaseFailed:
    case StoreTestOutcome::RelayFailed:
        m_finishRequested = false;
        break;
    case StoreTestOutcome::Connected:
        // Only a test started through Finish closes the window.
        if (m_finishRequested)
            close();
        break;
    default:
        break;
    }
    emit storeTestEnded(outcome);
    // Emitted before the worker is released, while `worker` is still valid.
    workerTerminated(worker);
}

void SettingsWindow::workerTerminated(StoreTestWorker* worker) {
    m_running.removeOne(worker);
    m_store->endBusy();
    // The report is posted at the end of run(), so the thread may still be returning; only an
    // ended thread is deleted now.
    if (worker->isFinished()) {
        delete worker;
    } else {
        // Released at the end of this block, before the sweep below takes the same non-recursive
        // lock.
        QMutexLocker lock(&m_terminatedLock);
        m_terminated << worker;
    }
    // Release every listed worker whose thread has ended, keeping the others in order.
    QMutexLocker lock(&m_terminatedLock);
    // Workers parked by earlier reports are deleted once their threads have ended.
    m_terminated.removeIf([](StoreTestWorker* w) {
        if (!w->isFinished())
            return false;
        delete w;
        return true;
    });
}

int SettingsWindow::terminatedThreadsCount() const {
    QMutexLocker lock(&m_terminatedLock);
    return m_terminated.size();
}

// Escape and other rejects go through close(), so closeEvent's questions apply to them too.
void SettingsWindow::reject() { close(); }

void SettingsWindow::closeEvent(QCloseEvent* event) {
    // Written first, so a language chosen while the file exists is not lost on closing.
    writePendingLanguage();
    if (!m_dm.configExists()) {
        if (m_prompter.confirm(tr("Settings are not saved, the program\rWill be close if you click Yes"),
                               PromptButtons::YesNo, this) == PromptAnswer::Yes) {
            // Read by the caller after the dialog ends; answering No keeps the window open.
            m_quitRequested = true;
            event->accept();
            // The base reject ends the dialog; this class's reject would call close() again.
            QDialog::reject();
            return;
        }
        event->ignore();
        return;
    }
    if (m_taxes->hasPendingTaxEdit()) {
        const bool save = m_prompter.confirm(tr("Tax settings have not been saved, do you  \r want to save before "
                                                "closing?"),
                                             PromptButtons::YesNo, this) == PromptAnswer::Yes;
        try {
            if (save)
                m_taxes->postPendingTaxEdit();
            else
                m_taxes->dropPendingTaxEdit();
        } catch (const Error& e) {
            // On failure the window stays open after the error is shown.
            m_prompter.error(e.message(), this);
            event->ignore();
            return;
        }
    }
    event->accept();
    QDialog::reject();
}

} // namespace quillerby
