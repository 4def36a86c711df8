#pragma once

#include <QSqlDatabase>

namespace quillerby {

class Catalogue;

// A first synchronisation writes the whole order history at once. Keeping a dozen indexes up to date row by
// row costs several times the writing itself, while building them once the rows are in is a sort each; so
// on the embedded engine the indexes the run does not read are dropped before it and made again after it.
// Their definitions are noted in the database before they are dropped: a run that is cut off (a crash, a
// power cut) leaves them noted, and the next run, or restore(), makes them again. SQL Server keeps its
// indexes: there nothing is deferred.
class IndexDeferral {
public:
    IndexDeferral(const QSqlDatabase& db, const Catalogue& catalogue);
    // Makes the indexes again if they are still dropped (the run failed); errors are left to the next run.
    ~IndexDeferral();
    IndexDeferral(const IndexDeferral&) = delete;
    IndexDeferral& operator=(const IndexDeferral&) = delete;

    // Notes and drops the deferrable indexes (one transaction). Raises Error.
    void defer();
    // Makes every noted index that is missing and clears the notes, in one transaction. Raises Error.
    void restore();

private:
    QSqlDatabase m_db;
    const Catalogue& m_catalogue;
    bool m_active = false;
};

} // namespace quillerby
