-- name: report_monthly_sales
SELECT * FROM dbo.OrderTotalsByMonthYear1 ORDER BY month

-- name: report_best_selling
select sum(cast(dbo.qv_amount(qty) as float)) as QTY, [item_name] as Item, sku from orderitems
where order_id IN (SELECT order_id FROM Orders000 WHERE status = 'completed')
group by [item_name], sku order by QTY desc

-- name: report_payment_methods
-- Completed orders that have lines, by payment method. Amounts go through
-- dbo.qv_amount before the cast, where a plain CAST of the stored text fails
-- on grouped amounts of 1,000 and more.
SELECT o.payment_method AS payment_method,
       COUNT(DISTINCT o.order_id) AS NumOrders,
       SUM(CAST(dbo.qv_amount(o.order_total) AS decimal(10,2))) AS TotalRevenue,
       AVG(CAST(dbo.qv_amount(o.order_total) AS decimal(10,2))) AS AvgOrderValue,
       SUM(order_totals.num_line_items) AS TotalLineItemsSold,
       COUNT(DISTINCT o.mobile) AS NumCustomers,
       SUM(order_totals.total_quantity) AS TotalQuantitySold
FROM Orders000 o
JOIN (SELECT order_id, COUNT(*) AS num_line_items, SUM(CAST(qty AS INT)) AS total_quantity
      FROM orderitems GROUP BY order_id) AS order_totals ON o.order_id = order_totals.order_id
WHERE o.status = 'completed'
GROUP BY o.payment_method
ORDER BY TotalRevenue DESC
