// Times the statistics window on an existing per-user folder (see quillerby-bench-db): each statement on its
// own, then the first showing of the window, from its creation to the whole window painted, as the
// program's start does it. Run with QT_QPA_PLATFORM=offscreen.
//
//   quillerby-bench-dashboard --home DIR
#include "analytics/statistics.h"
#include "analytics/statisticswindow.h"
#include "common/error.h"
#include "config/datamodule.h"
#include "widgets/prompter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTextStream>

#include <ctime>

using namespace quillerby;

namespace {

// Answers every prompt with Ok, so the window never waits for input, and keeps each prompt's text;
// main fails the run if any prompt appeared during the first showing.
class CountingPrompter : public Prompter {
public:
    QStringList texts;
    PromptAnswer show(PromptKind, const QString& text, PromptButtons, QWidget*) override {
        texts << text;
        return PromptAnswer::Ok;
    }
    void openUrl(const QUrl&) override {}
    QString openFileName(const QString&, const QString&, QWidget*) override { return {}; }
    QString saveFileName(const QString&, const QString&, QWidget*) override { return {}; }
};

// CPU time of every thread of the process, in ms: 2 s and 500000000 ns give 2500.
double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// CPU time of the calling thread alone.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Wall time of `f` in ms; its CPU time (every thread of the process) in `cpu`, that of the calling thread in
// `ownCpu`.
template <typename F> double ms(F&& f, double* cpu = nullptr, double* ownCpu = nullptr) {
    // Both CPU clocks are read before the wall timer starts and again after f returns, and a null
    // pointer skips that result. nsecsElapsed keeps the fractions of a ms.
    QElapsedTimer t;
    const double c0 = cpuMs();
    const double t0 = threadCpuMs();
    t.start();
    f();
    if (cpu)
        *cpu = cpuMs() - c0;
    if (ownCpu)
        *ownCpu = threadCpuMs() - t0;
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const QStringList args = app.arguments();
    // --home may stand anywhere among the arguments; all other arguments are ignored.
    const int at = int(args.indexOf(QStringLiteral("--home")));
    if (at < 0 || at + 1 >= args.size()) {
        err << "Usage: quillerby-bench-dashboard --home DIR" << Qt::endl;
        return 1;
    }
    const QString home = QDir(args[at + 1]).absolutePath();
    try {
        // Uses home/documents as the documents folder, which is where quillerby-bench-db puts it.
        DataModule dm(AppPaths::fromFolders(home, home + QStringLiteral("/documents")));
        dm.openAtStartup();
        CountingPrompter prompter;

        // The first showing, on a connection that has read nothing yet: what the user waits for.
        double create = 0, paint = 0, createCpu = 0, paintCpu = 0, createUi = 0, paintUi = 0;
        StatisticsWindow* window = nullptr;
        // The window is created on the heap inside the timed lambda, so only its construction is
        // counted; it is deleted after the report. The string passed is the consumer secret that
        // quillerby-bench-db writes to websites000.
        create = ms([&] { window = new StatisticsWindow(dm, prompter, QStringLiteral("cs_bench")); },
                    &createCpu, &createUi);
        // A fixed size keeps the layout and painting work the same from run to run.
        window->resize(1400, 860);
        paint = ms(
            [&] {
                window->show();
                QApplication::processEvents();
                // grab() renders the whole window into a pixmap, so painting finishes inside the
                // timing; the pixmap itself is discarded.
                const QPixmap shown = window->grab();
                Q_UNUSED(shown);
            },
            &paintCpu, &paintUi);
        // Any prompt text fails the run, with all the texts joined into the error message.
        if (!prompter.texts.isEmpty())
            throw Error(prompter.texts.join(QLatin1Char('\n')));
        // QString::arg always fills the lowest-numbered placeholder left, so %7, though it sits in
        // the middle of the text, takes the seventh value, the UI thread CPU time.
        out << QStringLiteral(
                   "first showing: wall %1 ms, cpu %2 ms, UI thread cpu %7 ms (reading: wall %3, cpu %4; "
                   "laying out and painting: wall %5, cpu %6)")
                   .arg(create + paint, 0, 'f', 0)
                   .arg(createCpu + paintCpu, 0, 'f', 0)
                   .arg(create, 0, 'f', 0)
                   .arg(createCpu, 0, 'f', 0)
                   .arg(paint, 0, 'f', 0)
                   .arg(paintCpu, 0, 'f', 0)
                   .arg(createUi + paintUi, 0, 'f', 0)
            << Qt::endl;
        delete window;

        // These statements run after the window has already read the same database, so their times
        // are not first-read times.
        const StatisticsQueries q(dm.local(), dm.catalogue());
        const DateRange all = DateRange::everything();
        // Names are left-aligned in 22 columns (the negative width), and times are right-aligned
        // in 7 columns with one decimal.
        const auto row = [&](const char* name, auto&& f) {
            double cpu = 0;
            const double wall = ms(f, &cpu);
            out << QStringLiteral("  %1 wall %2 ms, cpu %3 ms")
                       .arg(QLatin1String(name), -22)
                       .arg(wall, 7, 'f', 1)
                       .arg(cpu, 7, 'f', 1)
                << Qt::endl;
        };
        out << "statements, every order:" << Qt::endl;
        row("order count", [&] { q.orderCount(all); });
        row("monthly sales", [&] { q.monthlySales(all); });
        row("sales by city", [&] { q.salesByCity(all); });
        row("top products", [&] { q.topProducts(all); });
        row("top devices", [&] { q.topDevices(all); });
        row("payment methods", [&] { q.paymentMethods(all); });
        row("returning customers", [&] { q.returningCustomers(all); });
        row("lapsed customers", [&] { q.lapsedCustomers(all); });
        row("status summary", [&] { q.statusSummary(all); });
        // The range is taken relative to the current time, not to the --end the data was built
        // with.
        const DateRange year = DateRange::preset(DateRange::Preset::LastYear, QDateTime::currentDateTime());
        double periodCpu = 0;
        // The nine statements run back to back on the one range and are timed as a whole.
        double periodTotal = ms(
            [&] {
                q.orderCount(year);
                q.monthlySales(year);
                q.salesByCity(year);
                q.topProducts(year);
                q.topDevices(year);
                q.paymentMethods(year);
                q.returningCustomers(year);
                q.lapsedCustomers(year);
                q.statusSummary(year);
            },
            &periodCpu);
        out << QStringLiteral("every statement for last year: wall %1 ms, cpu %2 ms")
                   .arg(periodTotal, 0, 'f', 0)
                   .arg(periodCpu, 0, 'f', 0)
            << Qt::endl;
        return 0;
    } catch (const Error& e) {
        err << e.message() << Qt::endl;
        return 1;
    }
}
