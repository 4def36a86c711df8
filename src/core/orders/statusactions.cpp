/*
 * Maps the order list's bulk actions to the status text shown in a row and to the command line's
 * names, and sends the chosen action to the shop for each order through one client, reporting each
 * success to the caller as it happens.
 */
#include "orders/statusactions.h"

#include "store/json.h"
#include "store/shopclient.h"

namespace quillerby {

// Every action but Trash yields the shop status it sets; Trash yields "deleted". Cancelled leaves
// the switch, so it and any value outside the enum both reach the final return.
QString statusText(StatusAction action) {
    switch (action) {
    case StatusAction::Trash:
        return QStringLiteral("deleted");
    case StatusAction::OnHold:
        return QStringLiteral("on-hold");
    case StatusAction::Completed:
        return QStringLiteral("completed");
    case StatusAction::Cancelled:
        break;
    }
    return QStringLiteral("cancelled");
}

// The comparison is exact and case-sensitive: "Trash" or " trash" gives nullopt.
std::optional<StatusAction> statusActionFromName(const QString& name) {
    if (name == QLatin1String("trash"))
        return StatusAction::Trash;
    if (name == QLatin1String("on-hold"))
        return StatusAction::OnHold;
    if (name == QLatin1String("completed"))
        return StatusAction::Completed;
    if (name == QLatin1String("cancelled"))
        return StatusAction::Cancelled;
    return std::nullopt;
}

void applyStatusAction(const ShopAccess& shop, StatusAction action, const QStringList& orderIds,
                       const std::function<void(int, const QString&)>& applied, const std::function<void()>& idle) {
    // One client serves every order, so all the requests share its settings and connection.
    ShopClient client(shop.website, shop.key, shop.secret, ShopOperation::StatusAction, shop.network);
    const QString status = statusText(action);
    for (int i = 0; i < orderIds.size(); ++i) {
        if (idle)
            idle();
        // The order id is appended to the path as given.
        const QString path = QStringLiteral("/wp-json/wc/v3/orders/") + orderIds[i];
        // Trash sends DELETE with force=false, which asks the shop to move the order to the trash
        // rather than erase it. Every other action sends PUT with a JSON body whose status value
        // is escaped.
        if (action == StatusAction::Trash)
            client.del(client.uri(path).add(QStringLiteral("force"), QStringLiteral("false")));
        else
            client.put(path, (QStringLiteral("{\"status\":\"") + jsonEscape(status) + QStringLiteral("\"}")).toUtf8());
        // `applied` runs only after the request returned, so when order i throws, orders 0 to i-1
        // have been reported and later ones have not.
        if (applied)
            applied(i, status);
    }
}

} // namespace quillerby
