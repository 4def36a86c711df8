/*
 * Keeps records sorted in list order and an id-to-position hash that `reindex` rebuilds after
 * every change, so `assign`, `upsert` and `remove` each leave `positionOf` valid. `list` walks the
 * sorted vector once: every match is counted into `total`, but only the positions inside the
 * offset window are kept. `jsonArray` then joins the cached or freshly rendered JSON of those
 * positions. Status names are interned into small integer codes, and the constructor reserves code
 * 0 for trash.
 */
#include "recordstore.h"

#include "jsonwriter.h"
#include "shoptime.h"

#include <algorithm>

namespace quillerby::demo {

namespace {
// Strict ordering: the later `created` sorts first and ties go to the higher id, so two records
// are equivalent only when both fields match. Example: same `created`, ids 7 and 9, so 9 lists
// first.
bool listsBefore(const Record& a, const Record& b) {
    if (a.created != b.created)
        return a.created > b.created;
    return a.id > b.id;
}
} // namespace

// Must be the first name interned so that `trashCode()` and `list`'s trash check can rely on code
// 0.
RecordStore::RecordStore() {
    m_statuses << QStringLiteral("trash"); // code 0, see trashCode()
}

// Linear search, then append. A code is the name's index in `m_statuses`, and names are never
// removed, so codes stay stable. The first new name after construction gets code 1.
int RecordStore::statusCode(const QString& name) {
    const int found = int(m_statuses.indexOf(name));
    if (found >= 0)
        return found;
    m_statuses << name;
    return int(m_statuses.size() - 1);
}

int RecordStore::findStatus(const QString& name) const {
    return int(m_statuses.indexOf(name));
}

// Renders only when `json` is empty and a renderer is set, and stores the result in the record so
// later calls and `jsonArray` reuse it. A renderer that returns empty is called again next time.
// The reference stays valid only until `m_records` changes.
const QByteArray& RecordStore::json(int position) {
    Record& r = m_records[size_t(position)];
    if (r.json.isEmpty() && m_render)
        r.json = m_render(r, m_statuses[r.status]);
    return r.json;
}

void RecordStore::assign(std::vector<Record> records) {
    m_records = std::move(records);
    // `stable_sort` keeps the input order of records with equal keys.
    std::stable_sort(m_records.begin(), m_records.end(), listsBefore);
    reindex();
}

void RecordStore::upsert(Record record) {
    // Removing first keeps ids unique. `lower_bound` with the same comparator then inserts at the
    // sorted spot, and every `upsert` pays a full reindex.
    remove(record.id);
    const auto at = std::lower_bound(m_records.begin(), m_records.end(), record, listsBefore);
    m_records.insert(at, std::move(record));
    reindex();
}

bool RecordStore::remove(qint64 id) {
    const int position = positionOf(id);
    if (position < 0)
        return false;
    m_records.erase(m_records.begin() + position);
    reindex();
    return true;
}

// An insert or erase shifts every later position, so the whole index is rebuilt rather than
// patched.
void RecordStore::reindex() {
    m_index.clear();
    m_index.reserve(qsizetype(m_records.size()));
    for (size_t i = 0; i < m_records.size(); ++i)
        m_index.insert(m_records[i].id, int(i));
}

ListResult RecordStore::list(const ListQuery& q) const {
    ListResult result;
    const int n = size();
    const bool after = q.modifiedAfter.has_value();
    const qint64 limitDate = after ? *q.modifiedAfter : 0;
    // Example: offset 20 and limit 10 keep the matches numbered 20 to 29, while `total` still
    // counts every match.
    const int end = q.offset + q.limit;
    for (int k = 0; k < n; ++k) {
        // Ascending order walks the vector from the end, which reverses the default order.
        const int position = q.ascending ? n - 1 - k : k;
        const Record& r = m_records[size_t(position)];
        // With no explicit statuses, trash is skipped only when `anyStatus` is set. Otherwise the
        // record's code must be in the list.
        if (q.statuses.isEmpty()) {
            if (q.anyStatus && r.status == trashCode())
                continue;
        } else if (!q.statuses.contains(r.status)) {
            continue;
        }
        // The comparison is strict: a record modified exactly at the limit is excluded.
        if (after && (q.gmt ? r.modifiedGmt : r.modified) <= limitDate)
            continue;
        if ((q.createdFrom && r.created < *q.createdFrom) || (q.createdUntil && r.created > *q.createdUntil))
            continue;
        if (result.total >= q.offset && result.total < end)
            result.positions.append(position);
        ++result.total;
    }
    return result;
}

QByteArray RecordStore::jsonArray(const QVector<int>& positions) {
    // The first pass renders each record through `json()` and sums the sizes so there is a single
    // allocation. The second pass can then read `m_records` directly because every listed record's
    // json is filled. The extra 2 covers the brackets, and the +1 per element covers a comma.
    qsizetype size = 2;
    for (int p : positions)
        size += json(p).size() + 1;
    QByteArray out;
    out.reserve(size);
    out += '[';
    for (int i = 0; i < positions.size(); ++i) {
        if (i)
            out += ',';
        out += m_records[size_t(positions[i])].json;
    }
    out += ']';
    return out;
}

std::optional<Record> RecordStore::fromJson(const QJsonObject& o, qint64 now, int utcOffsetSeconds,
                                            const QString& defaultStatus) {
    const QJsonValue id = o.value(QLatin1String("id"));
    if (!id.isDouble())
        return std::nullopt;
    // A missing or unparseable date gives nullopt, so the `value_or` fallbacks below apply.
    auto date = [&](const char* name) -> std::optional<qint64> {
        return shoptime::parse(o.value(QLatin1String(name)).toString());
    };
    Record r;
    r.id = qint64(id.toDouble());
    r.created = date("date_created").value_or(now);
    r.modified = date("date_modified").value_or(r.created);
    // Example: with an offset of 10800, a modified time of 12:00 gives 09:00 for the GMT value.
    r.modifiedGmt = date("date_modified_gmt").value_or(r.modified - utcOffsetSeconds);
    // The status is interned even if the caller later discards the record.
    r.status = statusCode(o.value(QLatin1String("status")).toString(defaultStatus));
    // The object is re-serialised compactly and becomes the record's answer as is.
    JsonWriter(r.json).value(o);
    return r;
}

} // namespace quillerby::demo
