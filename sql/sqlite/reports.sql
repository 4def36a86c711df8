-- name: report_monthly_sales
SELECT * FROM OrderTotalsByMonthYear1 ORDER BY month

-- name: report_best_selling
select sum(qv_amount(qty)) as QTY, [item_name] as Item, sku from orderitems
where order_id IN (SELECT order_id FROM Orders000 WHERE status = 'completed')
group by [item_name], sku order by QTY desc

-- name: report_payment_methods
-- Completed orders that have lines, by payment method. Amounts are read with
-- qv_amount and rounded to cents, as decimal(10,2) does on the server.
SELECT o.payment_method AS payment_method,
       COUNT(DISTINCT o.order_id) AS NumOrders,
       SUM(ROUND(qv_amount(o.order_total), 2)) AS TotalRevenue,
       AVG(ROUND(qv_amount(o.order_total), 2)) AS AvgOrderValue,
       SUM(order_totals.num_line_items) AS TotalLineItemsSold,
       COUNT(DISTINCT o.mobile) AS NumCustomers,
       SUM(order_totals.total_quantity) AS TotalQuantitySold
FROM Orders000 o
JOIN (SELECT order_id, COUNT(*) AS num_line_items, SUM(qv_int(qty)) AS total_quantity
      FROM orderitems GROUP BY order_id) AS order_totals ON o.order_id = order_totals.order_id
WHERE o.status = 'completed'
GROUP BY o.payment_method
ORDER BY TotalRevenue DESC
