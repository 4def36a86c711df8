#pragma once

#include "report/model/report.h"

#include <QByteArray>
#include <QString>

namespace quillerby::report {

// The ".fr3" template file: our own short XML (see src/report/README.md). Attributes with their default
// value are left out.

// Raises Error "Cannot read report template <file>: <fault>"; `source` names the file in the message.
Report readTemplate(const QByteArray& xml, const QString& source);
QByteArray writeTemplate(const Report& report);

// File versions; writing goes through QSaveFile, so a failure leaves the old file as it was.
Report readTemplateFile(const QString& path);
void writeTemplateFile(const Report& report, const QString& path);

} // namespace quillerby::report
