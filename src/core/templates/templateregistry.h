#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quillerby {

class DataModule;

// One row of reports000: an invoice template's name and the full path of its ".fr3" file.
struct TemplateRow {
    int id = 0;
    QString name;
    QString filePath;
    bool isDefault = false;
};

// The rows of reports000 on the local connection. Every call raises Error with the database's message.
// UI thread (the local connection's thread).
class TemplateRegistry {
public:
    explicit TemplateRegistry(const DataModule& dm) : m_dm(dm) {}

    QList<TemplateRow> all() const; // ascending id
    std::optional<TemplateRow> byId(int id) const;
    std::optional<TemplateRow> first() const;
    std::optional<TemplateRow> last() const;
    std::optional<TemplateRow> previous(int currentId) const; // the nearest lower id
    std::optional<TemplateRow> next(int currentId) const;     // the nearest higher id

    // A new row; with `isDefault` every other row loses the mark in the same transaction. Returns its id.
    int insert(const QString& name, const QString& filePath, bool isDefault);
    // Name, path and default mark of row `id`; made the default, the others lose the mark.
    void update(int id, const QString& name, const QString& filePath, bool isDefault);
    // The default mark alone; set, it moves to `id` from wherever it was.
    void setDefault(int id, bool isDefault);
    void remove(int id);
    // Some row carries the default mark.
    bool hasDefault() const;

private:
    std::optional<TemplateRow> one(const char* statement, const QVariantMap& params) const;
    const DataModule& m_dm;
};

} // namespace quillerby
