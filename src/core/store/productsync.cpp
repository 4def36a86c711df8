/*
 * Copies the shop's products into the local database page by page and reads them back. run() takes
 * the product sync lock, picks a start date through ResumePoint, and lets a PageFetcher download
 * pages while one ProductWriter, whose two statements are reused for every product, stores each
 * page in one retried transaction. For each product the writer runs the remove statement for its
 * id and then the insert. storePage() writes a single page through a fresh writer, and
 * storedProducts() reads every row back as ProductRow values.
 */
#include "store/productsync.h"

#include "common/error.h"
#include "config/datamodule.h"
#include "db/databaselock.h"
#include "db/positionalstatement.h"
#include "db/sqlexec.h"
#include "store/resumepoint.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QCoreApplication>

namespace quillerby {

namespace {
struct ProductSyncTexts {
    Q_DECLARE_TR_FUNCTIONS(ProductSync)
};
} // namespace

namespace {

// A yes/no column: "true"/"false" as the shop writes them; a JSON null stays NULL.
QVariant flagValue(QByteArrayView text) {
    // Compares the raw member text exactly, so "True" or "1" fall through to the Error; "null"
    // gives a null int, which binds as NULL.
    if (text == "true")
        return 1;
    if (text == "false")
        return 0;
    if (text == "null")
        return QVariant(QMetaType::fromType<int>());
    throw Error(QStringLiteral("\"%1\" is not true or false.").arg(QString::fromUtf8(text)));
}

// Writes pages of products with the statements prepared once.
class ProductWriter {
public:
    // Looks up the insert's position for each text parameter once, in kTexts order, so write()
    // binds by index; the other positions are member initialisers that run after m_remove and
    // m_insert because they are declared later.
    explicit ProductWriter(const DataModule& dm)
        : m_dm(dm), m_remove(dm.local(), dm.catalogue().statement(QStringLiteral("product_delete"))),
          m_insert(dm.local(), dm.catalogue().statement(QStringLiteral("product_insert"))) {
        for (const auto& t : kTexts)
            m_textPositions.push_back(m_insert.position(t.param));
    }

    // One transaction per page: a failure never leaves a product deleted, and the pages before stay.
    int writePage(const JsonView& products) {
        if (!products.isArray())
            throw Error(ProductSyncTexts::tr("The shop's answer is not a list of products."));
        int written = 0;
        inRetriedTransaction(m_dm.local(), [&] {
            // Reset here because the body runs again after a lock conflict, and the count must
            // then cover only the last run.
            written = 0;
            for (const JsonView p : products.elements()) {
                try {
                    write(p);
                } catch (const Error& e) {
                    if (isLockConflict(e))
                        throw; // the page is written again
                    // Any other failure names the product by its id's text cut to 40 bytes, or as
                    // having no id when the id is missing, null, an array or an object; the
                    // rethrown Error leaves nothing of the page written.
                    const JsonView id = p.find("id");
                    const bool named = id.isValid() && !id.isArray() && !id.isObject() && !id.isNull();
                    throw Error((named ? ProductSyncTexts::tr("Product %1")
                                             .arg(QString::fromUtf8(id.utf8().toByteArray().left(40)))
                                       : ProductSyncTexts::tr("Product without an id")) +
                                QStringLiteral(": ") + e.message());
                }
                ++written;
            }
        });
        return written;
    }

private:
    void write(const JsonView& p) {
        // Every value is bound before the remove runs, so a bad flag throws before the stored row
        // is touched.
        const QByteArrayView id = requiredUtf8(p, "id");
        for (std::size_t t = 0; t < std::size(kTexts); ++t)
            m_insert.bindText(m_textPositions[t], requiredUtf8(p, kTexts[t].member));
        m_insert.bindValue(m_created, m_dm.dateParameter(QString::fromUtf8(requiredUtf8(p, "date_created")),
                                                         QStringLiteral("date_created")));
        m_insert.bindValue(m_modified, m_dm.dateParameter(QString::fromUtf8(requiredUtf8(p, "date_modified")),
                                                          QStringLiteral("date_modified")));
        m_insert.bindValue(m_featured, flagValue(requiredUtf8(p, "featured")));
        m_insert.bindValue(m_virtual, flagValue(requiredUtf8(p, "virtual")));
        m_insert.bindValue(m_manageStock, flagValue(requiredUtf8(p, "manage_stock")));
        const QByteArray categoryText = ProductSync::categoriesText(p);
        m_insert.bindText(m_categories, categoryText);
        // The remove for this id runs just before the insert, which is how each product replaces
        // its stored row.
        m_remove.bindText(m_removeId, id);
        m_remove.exec();
        m_insert.exec();
    }

    struct Text {
        const char* param;
        const char* member;
    };
    static constexpr Text kTexts[] = {{"id", "id"},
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

    const DataModule& m_dm;
    PositionalStatement m_remove, m_insert;
    std::vector<int> m_textPositions;
    const int m_removeId = m_remove.position("s");
    const int m_created = m_insert.position("date_created"), m_modified = m_insert.position("date_modified"),
              m_featured = m_insert.position("featured"), m_virtual = m_insert.position("pvirtual"),
              m_manageStock = m_insert.position("manage_stock"),
              m_categories = m_insert.position("categories");
};

} // namespace

ProductSync::ProductSync(DataModule& dm, ShopAccess shop) : m_dm(dm), m_shop(std::move(shop)) {}

QByteArray ProductSync::categoriesText(const JsonView& product) {
    // Each category's name is appended after " ,", so the text starts with the separator; a
    // missing or non-array categories member leaves it empty.
    QByteArray out(""); // the empty text, not NULL, for a product without categories
    if (const JsonView categories = product.find("categories"); categories.isArray())
        for (const JsonView c : categories.elements())
            out.append(" ,").append(requiredUtf8(c, "name"));
    return out;
}

int ProductSync::storePage(const JsonView& products) {
    // A new writer on each call, so its statements are set up again for every page stored this
    // way.
    return ProductWriter(m_dm).writePage(products);
}

QString ProductSync::modifiedAfter() const {
    QSqlQuery q = execSql(m_dm.local(), m_dm.catalogue().statement(QStringLiteral("product_sync_start")));
    // No row, or a total of zero, means nothing is stored yet; the empty text then drops
    // modified_after and the whole catalogue is fetched.
    if (!q.next())
        return {};
    const QSqlRecord r = q.record();
    if (q.value(r.indexOf(QStringLiteral("productstotal"))).toInt() == 0)
        return {};
    return DataModule::filterDateText(q.value(r.indexOf(QStringLiteral("post_date"))));
}

ProductSyncResult ProductSync::run(const SyncProgress& progress) {
    // Held for the whole run, so a second run on the same database stops here.
    DatabaseLock lock(m_dm, ConnectionRole::Local, locks::kProductSync);
    takeSyncLock(lock);
    ProductSyncResult result;
    ResumePoint resume(m_dm.local(), m_dm.catalogue(), QStringLiteral("products"));
    // The start is fixed before the first request and recorded by begin(); complete() is reached
    // only when the loop ends without an Error.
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
    // true: the first answer's body is page 1, so the loop's first page() call takes it without a
    // second request.
    PageFetcher fetcher(m_shop, ShopOperation::ProductSync, uriForPage, true);
    fetcher.setNotice(progress.notice);
    const PageInfo info = fetcher.start(progress.idle);
    result.pages = info.totalPages;
    if (progress.setMaximum)
        progress.setMaximum(info.total);

    ProductWriter writer(m_dm);
    // As for orders: an empty page ends the list whatever the count said, and full pages go on past it.
    bool lastPageFull = false;
    // With 60 per page and a count of 3 pages, a full page 3 makes page 4 wanted through more(4)
    // and fetched, while a short page ends the loop; a count of 0 ends it before page 1 is asked
    // for.
    for (int page = 1;; ++page) {
        if (page > result.pages) {
            if (!lastPageFull)
                break;
            fetcher.more(page);
        }
        const JsonDocument document = fetcher.page(page, progress.idle);
        const JsonView products = document.root();
        // An empty page stops at once; pages already downloaded past it are dropped when the
        // fetcher is destroyed.
        if (products.size() == 0)
            break;
        lastPageFull = products.size() >= kPageSize;
        const int written = writer.writePage(products);
        result.products += written;
        // pageDone gets the page's size, which equals written, since writePage raises rather than
        // skip a product.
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
    // Column positions are looked up once by name; the brace order below must follow ProductRow's
    // member order.
    const int sku = r.indexOf(QStringLiteral("sku")), name = r.indexOf(QStringLiteral("Pname")),
              stock = r.indexOf(QStringLiteral("stock_status")), price = r.indexOf(QStringLiteral("price")),
              visibility = r.indexOf(QStringLiteral("catalog_visibility")),
              categories = r.indexOf(QStringLiteral("categories")),
              qty = r.indexOf(QStringLiteral("stock_quantity")),
              sale = r.indexOf(QStringLiteral("sale_price")), status = r.indexOf(QStringLiteral("pstatus"));
    while (q.next())
        rows.append({q.value(sku), q.value(name), q.value(stock), q.value(price), q.value(visibility),
                     q.value(categories), q.value(qty), q.value(sale), q.value(status)});
    return rows;
}

} // namespace quillerby
