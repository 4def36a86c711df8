-- name: tax_factors
-- Result: the gross-to-net ratio of an item (simple taxes added, compound taxes
-- multiplied on top); ShippingTaxFinalRatio: every tax marked for shipping
-- multiplied together, the base value when none is.
WITH base AS (
    SELECT 1 + SUM(Rate / 100.0) AS value FROM taxes000 WHERE compound = 0 GROUP BY compound
    UNION ALL
    SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM taxes000 WHERE compound = 0)
), compounded AS (
    SELECT EXP(SUM(LOG(1 + Rate / 100.0))) AS value FROM taxes000 WHERE compound = 1
), shipping AS (
    SELECT EXP(SUM(LOG(1 + Rate / 100.0))) AS value FROM taxes000 WHERE shipping = 1
)
SELECT CAST(b.value AS float) * COALESCE(CAST(c.value AS float), 1) AS Result,
       COALESCE(CAST(s.value AS float), CAST(b.value AS float)) AS ShippingTaxFinalRatio
FROM base b LEFT JOIN compounded c ON 1 = 1 LEFT JOIN shipping s ON 1 = 1

-- name: working_summary
select count(*) as ordersNo, sum(cast(dbo.qv_amount(order_total) as float)) as [totalsales1] from [copyfromexcel]

-- name: chart_top_products
select top 10 sum(cast(dbo.qv_amount(qty) as float)) as QTY, [item_name] as Item
from copyitems group by [item_name] order by QTY desc

-- name: chart_top_devices
select count(order_id) as [orders number], [customer_user_agent]
from copyfromexcel group by [customer_user_agent] order by [orders number] desc

-- name: chart_payment_methods
select count(order_id) as [orders number], [payment_method]
from copyfromexcel group by [payment_method] order by [orders number] desc

-- name: accounting_copy_working_tables
-- Runs on the accounting database; {local} is the program's own database on
-- the same server.
INSERT INTO copyitems SELECT * FROM [{local}].dbo.copyitems; INSERT INTO copyfromexcel SELECT * FROM [{local}].dbo.copyfromexcel;

-- name: accounting_clear_working_tables
delete from copyitems; delete from copyfromexcel;

-- name: order_savepoint
SAVE TRANSACTION qv_order

-- name: order_savepoint_rollback
ROLLBACK TRANSACTION qv_order
