#include "store/productsync.h"

#include "common/error.h"
#include "config/datamodule.h"
#include "db/positionalstatement.h"
#include "db/sqlexec.h"
#include "store/resumepoint.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace quillerby {

namespace {

// A yes/no column: "true"/"false" as the shop writes them; a JSON null stays NULL.
QVariant flagValue(QByteArrayView text) {
    if (text == "true")
        return 1;
    if (text == "false")
        return 0;
    if (text == "null")
        return QVariant(QMetaType::fromType<int>());
    throw Error(QStringLiteral("\"%1\" is not true or false.").arg(QString::fromUtf8(text)));
}

} // namespace

ProductSync::ProductSync(DataModule& dm, ShopAccess shop) : m_dm(dm), m_shop(std::move(shop)) {}

QByteArray ProductSync::categoriesText(const JsonView& product) {
    QByteArray out(""); // the empty text, not NULL, for a product without categories
    if (const JsonView categories = product.find("categories"); categories.isArray())
        for (const JsonView c : categories.elements())
            out.append(" ,").append(requiredUtf8(c, "name"));
    return out;
}

QString ProductSync::modifiedAfter() const {
    QSqlQuery q = execSql(m_dm.local(), m_dm.catalogue().statement(QStringLiteral("product_sync_start")));
    if (!q.next())
        return {};
    const QSqlRecord r = q.record();
    if (q.value(r.indexOf(QStringLiteral("productstotal"))).toInt() == 0)
        return {};
    return DataModule::filterDateText(q.value(r.indexOf(QStringLiteral("post_date"))));
}

ProductSyncResult ProductSync::run(const SyncProgress& progress) {
    ProductSyncResult result;
    ResumePoint resume(m_dm.local(), m_dm.catalogue(), QStringLiteral("products"));
    const QString after = resume.effectiveStart(modifiedAfter());
    resume.begin(after);
    const QString base = m_shop.website + QStringLiteral("/wp-json/wc/v3/products");
    const auto uriForPage = [base, after](int page) {
        UriBuilder uri(base);
        uri.add(QStringLiteral("per_page"), QString::number(kPageSize));
        uri.add(QStringLiteral("page"), QString::number(page));
        if (!after.isEmpty())
            uri.add(QStringLiteral("modified_after"), after);
        return uri;
    };
    PageFetcher fetcher(m_shop, ShopOperation::ProductSync, uriForPage, true);
    fetcher.setNotice(progress.notice);
    const PageInfo info = fetcher.start(progress.idle);
    result.pages = info.totalPages;
    if (progress.setMaximum)
        progress.setMaximum(info.total);

    const QSqlDatabase db = m_dm.local();
    PositionalStatement remove(db, m_dm.catalogue().statement(QStringLiteral("product_delete")));
    PositionalStatement insert(db, m_dm.catalogue().statement(QStringLiteral("product_insert")));
    const int removeId = remove.position("s");
    const struct {
        const char* param;
        const char* member;
    } texts[] = {{"id", "id"},
                 {"Pname", "name"},
                 {"slug", "slug"},
                 {"permalink", "permalink"},
                 {"Ptype", "type"},
                 {"pstatus", "status"},
                 {"catalog_visibility", "catalog_visibility"},
                 {"pdescription", "description"},
                 {"short_description", "short_description"},
                 {"sku", "sku"},
                 {"price", "price"},
                 {"regular_price", "regular_price"},
                 {"sale_price", "sale_price"},
                 {"tax_status", "tax_status"},
                 {"tax_class", "tax_class"},
                 {"stock_quantity", "stock_quantity"},
                 {"stock_status", "stock_status"}};
    std::vector<int> textPositions;
    for (const auto& t : texts)
        textPositions.push_back(insert.position(t.param));
    const int created = insert.position("date_created"), modified = insert.position("date_modified"),
              featured = insert.position("featured"), isVirtual = insert.position("pvirtual"),
              manageStock = insert.position("manage_stock"), categories = insert.position("categories");

    for (int page = 1; page <= result.pages; ++page) {
        const JsonDocument document = fetcher.page(page, progress.idle);
        const JsonView products = document.root();
        int written = 0;
        // One transaction per page: a failure never leaves a product deleted, and the pages before stay.
        inTransaction(db, [&] {
            for (const JsonView p : products.elements()) {
                const QByteArrayView id = requiredUtf8(p, "id");
                for (std::size_t t = 0; t < std::size(texts); ++t)
                    insert.bindText(textPositions[t], requiredUtf8(p, texts[t].member));
                insert.bindValue(created,
                                 m_dm.dateParameter(QString::fromUtf8(requiredUtf8(p, "date_created")),
                                                    QStringLiteral("date_created")));
                insert.bindValue(modified,
                                 m_dm.dateParameter(QString::fromUtf8(requiredUtf8(p, "date_modified")),
                                                    QStringLiteral("date_modified")));
                insert.bindValue(featured, flagValue(requiredUtf8(p, "featured")));
                insert.bindValue(isVirtual, flagValue(requiredUtf8(p, "virtual")));
                insert.bindValue(manageStock, flagValue(requiredUtf8(p, "manage_stock")));
                const QByteArray categoryText = categoriesText(p);
                insert.bindText(categories, categoryText);
                remove.bindText(removeId, id);
                remove.exec();
                insert.exec();
                ++written;
            }
        });
        result.products += written;
        if (progress.pageDone)
            progress.pageDone(products.size());
        if (progress.step)
            progress.step();
    }
    resume.complete();
    return result;
}

QList<ProductRow> ProductSync::storedProducts() const {
    QList<ProductRow> rows;
    QSqlQuery q = execSql(m_dm.local(), m_dm.catalogue().statement(QStringLiteral("product_list")));
    const QSqlRecord r = q.record();
    const int sku = r.indexOf(QStringLiteral("sku")), name = r.indexOf(QStringLiteral("Pname")),
              stock = r.indexOf(QStringLiteral("stock_status")), price = r.indexOf(QStringLiteral("price")),
              visibility = r.indexOf(QStringLiteral("catalog_visibility")),
              categories = r.indexOf(QStringLiteral("categories")), qty = r.indexOf(QStringLiteral("stock_quantity")),
              sale = r.indexOf(QStringLiteral("sale_price")), status = r.indexOf(QStringLiteral("pstatus"));
    while (q.next())
        rows.append({q.value(sku), q.value(name), q.value(stock), q.value(price), q.value(visibility),
                     q.value(categories), q.value(qty), q.value(sale), q.value(status)});
    return rows;
}

} // namespace quillerby
