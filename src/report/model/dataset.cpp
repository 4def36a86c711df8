/*
 * Finds fields by name for any dataset and serves in-memory reads, where a row or field past the
 * stored values reads as null.
 */
#include "report/model/dataset.h"

namespace quillerby::report {

int Dataset::fieldIndex(const QString& name) const {
    const QStringList fields = fieldNames();
    const int exact = int(fields.indexOf(name));
    if (exact >= 0)
        return exact;
    // Only without an exact match; the first case-insensitive one wins, e.g. fields "Qty", "QTY"
    // and name "qty" give 0.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

MemoryDataset::MemoryDataset(QStringList fields, QList<QVariantList> rows)
    : m_fields(std::move(fields)), m_rows(std::move(rows)) {}

QVariant MemoryDataset::value(int row, int field) const {
    if (row < 0 || row >= m_rows.size())
        return {};
    const QVariantList& r = m_rows[row];
    return field >= 0 && field < r.size() ? r[field] : QVariant();
}

} // namespace quillerby::report
