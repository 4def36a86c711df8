// How soon the customer list is on screen with a large order history.
//   quillerby-bench-customers --home DIR [--documents DIR]
// Opens the program's database as the desktop program does, creates the customer list window (view script,
// chart, the queued first load), shows it and prints, in ms since creation began, when the first load had
// filled the list and when the whole window had been painted; then the time of each of its statements
// on its own. Runs on any Qt platform (offscreen).
#include "analytics/customerlist.h"
#include "common/error.h"
#include "config/datamodule.h"
#include "customers/customerlistmodel.h"
#include "customers/customerlistwindow.h"
#include "widgets/prompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <ctime>

using namespace quillerby;

namespace {

// CPU time of this process in ms: on a busy machine the wall time says more about the neighbours.
qint64 cpuMs() {
    return qint64(std::clock()) * 1000 / CLOCKS_PER_SEC;
}

// "wall/cpu" in ms.
template <typename F> QString timed(F&& f) {
    QElapsedTimer t;
    const qint64 cpu = cpuMs();
    t.start();
    f();
    return QStringLiteral("%1/%2").arg(t.elapsed()).arg(cpuMs() - cpu);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QString home, documents;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--home"))
            home = args[i + 1];
        else if (args[i] == QLatin1String("--documents"))
            documents = args[i + 1];
    }
    try {
        DataModule dm(AppPaths::fromFolders(home, documents));
        dm.openAtStartup();
        UnattendedPrompter prompter;

        QElapsedTimer clock;
        const qint64 cpu0 = cpuMs();
        clock.start();
        CustomerListWindow window(dm, prompter);
        const qint64 created = clock.elapsed(), createdCpu = cpuMs() - cpu0;
        window.showMaximized();
        while (!window.isLoaded())
            QCoreApplication::processEvents();
        const qint64 loaded = clock.elapsed(), loadedCpu = cpuMs() - cpu0;
        // Every widget painted once with the rows in place.
        window.repaint();
        QCoreApplication::processEvents();
        const qint64 painted = clock.elapsed(), paintedCpu = cpuMs() - cpu0;
        out << "customer list: " << window.model()->rowCount() << " customers; wall/cpu ms: created "
            << created << "/" << createdCpu << ", list filled " << loaded << "/" << loadedCpu
            << ", whole window painted " << painted << "/" << paintedCpu << Qt::endl;

        const CustomerList list(dm);
        out << "statements, wall/cpu ms: view script " << timed([&] { list.ensureView(); })
            << ", all customers " << timed([&] { list.all(); }) << ", per city "
            << timed([&] { list.perCity(); }) << ", cities " << timed([&] { list.cities(); }) << ", one city "
            << timed([&] { list.inCity(QStringLiteral("Riyadh")); }) << ", search "
            << timed([&] { list.search(QStringLiteral("05")); }) << Qt::endl;
    } catch (const Error& e) {
        QTextStream(stderr) << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
