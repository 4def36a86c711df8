#pragma once

#include "report/layout/prepareddocument.h"
#include "report/model/dataset.h"
#include "report/model/report.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <memory>

namespace quillerby::report {

// Lays a template out with the datasets registered by name into a PreparedDocument.
//
//   ReportRunner runner;
//   runner.addDataset(QStringLiteral("prod details"), std::make_shared<MemoryDataset>(fields, rows));
//   PreparedDocument doc = runner.prepare(Report::load(path));
//
// Not thread-safe; needs a QGuiApplication (text is measured with the fonts it will be drawn with).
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

    // check(), then the layout. Raises Error (same form) also for faults found while evaluating
    // ("division by zero", a text that is not a number).
    PreparedDocument prepare(const Report& report) const;

private:
    QMap<QString, std::shared_ptr<Dataset>> m_datasets;
    QDateTime m_now;
};

} // namespace quillerby::report
