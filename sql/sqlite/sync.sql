-- name: order_sync_start
-- Number of stored orders, the newest order date plus one second (no fraction), and the greatest stored
-- order number in text order ("999" after "1000").
SELECT COUNT(*) AS orderstotal,
       strftime('%Y-%m-%d %H:%M:%S', MAX(post_date), '+1 second') AS post_date,
       (SELECT order_id FROM Orders000 ORDER BY order_id DESC LIMIT 1) AS order_id
FROM Orders000

-- name: orderitems_present
-- 1 when any line item is stored (an order back in "processing" keeps its items), else 0.
SELECT EXISTS (SELECT 1 FROM orderitems) AS present

-- name: product_sync_start
SELECT COUNT(*) AS productstotal,
       strftime('%Y-%m-%d %H:%M:%S', MAX(date_modified), '+1 second') AS post_date
FROM Products000

-- name: sync_state_ensure
-- Where an interrupted synchronisation must start again: kept from a run's start to its successful end.
CREATE TABLE IF NOT EXISTS syncstate000 (
    name nvarchar(50) COLLATE NOCASE PRIMARY KEY,
    resume_after nvarchar(19) NULL
)

-- name: deferred_index_ensure
-- Indexes of the order history dropped for a first synchronisation, kept here until they are made again,
-- so that a run that never reached its end leaves them to the next one.
CREATE TABLE IF NOT EXISTS deferredindex000 (
    name nvarchar(128) COLLATE NOCASE PRIMARY KEY,
    definition ntext NOT NULL
)

-- name: deferrable_indexes
-- The order history's indexes that a first synchronisation does not read: every one but those on the order
-- number (an order met twice in a run is looked up, its items replaced) and those that enforce a rule.
SELECT name, sql AS definition FROM sqlite_master
WHERE type = 'index' AND sql IS NOT NULL AND sql NOT LIKE 'CREATE UNIQUE%'
  AND tbl_name IN ('Orders000', 'orderitems') COLLATE NOCASE
  AND name NOT IN ('IX_Orders000_Order_id', 'IX_orderitems_order_id') COLLATE NOCASE

-- name: deferred_index_note
INSERT OR REPLACE INTO deferredindex000 (name, definition) VALUES (:name, :definition)

-- name: deferred_index_retire
-- Notes left by a run of an earlier version that was cut off, for indexes set-up no longer makes (see
-- create_indexes): they are not made again.
DELETE FROM deferredindex000
WHERE name IN ('IX_Orders000_Billing_email', 'IX_Orders000_Status_Post_date') COLLATE NOCASE

-- name: deferred_indexes
SELECT name, definition FROM deferredindex000 ORDER BY name

-- name: deferred_index_done
DELETE FROM deferredindex000 WHERE name = :name

-- name: index_present
SELECT COUNT(*) AS present FROM sqlite_master WHERE type = 'index' AND name = :name COLLATE NOCASE
