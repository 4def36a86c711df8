-- name: tax_factors
-- Result: the gross-to-net ratio of an item (simple taxes added, compound taxes
-- multiplied on top); ShippingTaxFinalRatio: every tax marked for shipping
-- multiplied together, the base value when none is.
WITH base AS (
    SELECT 1 + SUM(Rate / 100.0) AS value FROM taxes000 WHERE compound = 0 GROUP BY compound
    UNION ALL
    SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM taxes000 WHERE compound = 0)
), compounded AS (
    SELECT EXP(SUM(LN(1 + Rate / 100.0))) AS value FROM taxes000 WHERE compound = 1
), shipping AS (
    SELECT EXP(SUM(LN(1 + Rate / 100.0))) AS value FROM taxes000 WHERE shipping = 1
)
SELECT b.value * COALESCE(c.value, 1) AS Result, COALESCE(s.value, b.value) AS ShippingTaxFinalRatio
FROM base b LEFT JOIN compounded c ON 1 = 1 LEFT JOIN shipping s ON 1 = 1

-- name: working_summary
select count(*) as ordersNo, sum(qv_amount(order_total)) as totalsales1 from copyfromexcel

-- name: chart_top_products
select sum(qv_amount(qty)) as QTY, [item_name] as Item
from copyitems group by [item_name] order by QTY desc limit 10

-- name: chart_top_devices
select count(order_id) as [orders number], [customer_user_agent]
from copyfromexcel group by [customer_user_agent] order by [orders number] desc

-- name: chart_payment_methods
select count(order_id) as [orders number], [payment_method]
from copyfromexcel group by [payment_method] order by [orders number] desc

-- name: accounting_clear_working_tables
delete from copyitems; delete from copyfromexcel;

-- name: accounting_copy_working_tables
-- Runs on the accounting database file; :file is the program's own database.
ATTACH DATABASE :file AS qvlocal;
INSERT INTO copyitems SELECT * FROM qvlocal.copyitems;
INSERT INTO copyfromexcel SELECT * FROM qvlocal.copyfromexcel;
DETACH DATABASE qvlocal;

-- name: accounting_detach_local
DETACH DATABASE qvlocal

-- name: order_savepoint
SAVEPOINT qv_order

-- name: order_savepoint_release
RELEASE qv_order

-- name: order_savepoint_rollback
ROLLBACK TO qv_order
