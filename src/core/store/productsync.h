#pragma once

#include "store/ordersync.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace quillerby {

class DataModule;

struct ProductSyncResult {
    int pages = 0;
    int products = 0; // products written (each replaces the stored row with its id)
};

// One stored product as the products list shows it (raw column values; NULL stays a null QVariant).
struct ProductRow {
    QVariant sku, name, stockStatus, price, catalogVisibility, categories, stockQuantity, salePrice, status;
};

// Copies the shop's product catalogue into Products000: all products the first time, afterwards those
// changed since the newest stored change. Each product replaces the stored row of its id; each page is
// written in one transaction. Raises Error where it stops; the pages written before stay, and the next run
// starts where this one started (ResumePoint). One run per database at a time, as for orders (LockBusy);
// a page that meets a deadlock or a lock time-out is written again, a few times at most.
class ProductSync {
public:
    ProductSync(DataModule& dm, ShopAccess shop);

    // The "modified_after" value, empty when no product is stored.
    QString modifiedAfter() const;
    ProductSyncResult run(const SyncProgress& progress);
    // Writes one page of the shop's answer (a JSON array of products) as run() writes it, in one
    // transaction; returns the number of products written. Raises Error as run() does; nothing of the page
    // stays written then.
    int storePage(const JsonView& products);
    // Every stored product in the database's order.
    QList<ProductRow> storedProducts() const;

    // " ,Shirts ,Sale" for the categories Shirts and Sale; the empty text (UTF-8) without categories.
    static QByteArray categoriesText(const JsonView& product);
    static constexpr int kPageSize = 60;

private:
    DataModule& m_dm;
    ShopAccess m_shop;
};

} // namespace quillerby
