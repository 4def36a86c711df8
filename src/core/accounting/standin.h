#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace quillerby {

class DataModule;
struct ConnectionParams;

// A stand-in for the accounting system's database with exactly the tables, columns and account procedure the
// posting touches, each written table with a logging trigger; for tests, demos and trying the integration.
// Seeded with one currency, one store, one user, a sales bill type (Type 1, SortNum 2) whose default
// accounts exist, and an account tree in which "13" is the customers' account and "131" the parent of the
// customers' own accounts; plus one material per (SKU, name) given.
//
// On SQL Server it is the database `name` on the configured server; on the embedded engine the file `name`
// beside the program's database (where the integration looks for it). Raises Error when it exists already or
// cannot be made. Leaves `dm` configured as `params`.
void createAccountingStandIn(DataModule& dm, const ConnectionParams& params, const QString& name,
                             const QList<QPair<QString, QString>>& materials);

} // namespace quillerby
