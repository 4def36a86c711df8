#pragma once

#include "report/layout/prepareddocument.h"
#include "report/model/dataset.h"
#include "report/model/report.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

namespace quillerby::report {

// Lays a template out with the datasets registered by name into a PreparedDocument.
//
//   ReportRunner runner;
//   runner.addDataset(QStringLiteral("prod details"), std::make_shared<MemoryDataset>(fields, rows));
//   PreparedDocument doc = runner.prepare(Report::load(path));
//
// Needs a QGuiApplication (text is measured with the fonts it will be drawn with). One prepare() at a
// time per runner.
class ReportRunner {
public:
    // Registers (or replaces) a dataset. The runner shares ownership.
    void addDataset(const QString& name, std::shared_ptr<Dataset> dataset);
    void removeDataset(const QString& name);
    void clearDatasets();

    // The moment [Date] and [Time] show; by default the time prepare() starts.
    void setNow(const QDateTime& now) { m_now = now; }

    // Compiles every expression of the report against the registered datasets; raises Error naming the
    // object and the expression, e.g. `Text12: unknown field "prod details"."qtyy" in [prod details."qtyy"]`.
    void check(const Report& report) const;

    // Receives each page as soon as it is laid out (0-based index), before prepare() returns, on the
    // thread that runs prepare(). On these early copies [TotalPages#] counts the pages laid out so far;
    // the document prepare() returns has the final count. It may raise to stop the layout.
    using PageSink = std::function<void(int index, const PreparedPage& page)>;

    // check(), then the layout. Raises Error (same form) also for faults found while evaluating
    // ("division by zero", a text that is not a number). Runs on any one thread at a time when the
    // datasets allow it (MemoryDataset does); text is measured with the fonts it will be drawn with.
    PreparedDocument prepare(const Report& report, const PageSink& onPage = {}) const;

private:
    QMap<QString, std::shared_ptr<Dataset>> m_datasets;
    QDateTime m_now;
};

} // namespace quillerby::report
