#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

namespace quillerby::report {

// Rows a report reads by dataset name. Rows and fields are numbered from 0. A query-backed implementation
// lives with the code that owns the query (the engine does not link Qt SQL). Used from the thread that
// prepares the report; it must not change while a report is being prepared.
class Dataset {
public:
    virtual ~Dataset() = default;
    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    // A number (int, double, …), a text, a date or null.
    virtual QVariant value(int row, int field) const = 0;

    // Index of `name` in fieldNames(): an exact match first, else one that differs only in letter case;
    // -1 when there is none.
    int fieldIndex(const QString& name) const;
};

// Rows held in memory. Each row has one value per field name (missing trailing values read as null).
class MemoryDataset : public Dataset {
public:
    MemoryDataset(QStringList fields, QList<QVariantList> rows);
    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int field) const override;

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
};

} // namespace quillerby::report
