#pragma once

#include "store/pagefetcher.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace quillerby {

class DataModule;

// The bulk actions of the order list, in the order of its drop-down list.
enum class StatusAction { Trash = 0, OnHold = 1, Completed = 2, Cancelled = 3 };

// What a done action writes into the row's "Status" cell: the new status, or "deleted" for the trash.
QString statusText(StatusAction action);
// "trash", "on-hold", "completed", "cancelled" (the command line's names); nullopt for anything else.
std::optional<StatusAction> statusActionFromName(const QString& name);

// Sends one status change (PUT {"status": ...}) or trash (DELETE ?force=false) per order to the shop, one
// after the other in the order given, through one client. `applied(i, status)` runs after order i succeeded.
// Raises Error with the client's text at the first failure; the orders before it are changed on the shop.
// `idle` runs before each order (the window repaints). Blocking; the caller's thread.
void applyStatusAction(const ShopAccess& shop, StatusAction action, const QStringList& orderIds,
                       const std::function<void(int index, const QString& status)>& applied,
                       const std::function<void()>& idle = {});

// Whether a row with this "Status" cell leaves the list and the working tables.
inline bool leavesTheList(const QString& status) {
    return status == QLatin1String("deleted") || status == QLatin1String("completed");
}

} // namespace quillerby
