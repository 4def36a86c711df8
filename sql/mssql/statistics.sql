-- The statistics window. Every statement takes the window's period: :all = 1 for every order, otherwise
-- orders with :from <= post_date < :to. Amounts go through dbo.qv_amount, as a plain CAST of the stored text
-- fails on grouped amounts of 1,000 and more.

-- name: statistics_order_count
select count(*) as orderCount from orders000
where (:all = 1 or (post_date >= :from and post_date < :to))

-- name: statistics_monthly_sales
-- One row per year and month with completed orders: the month-totals view's figures before they are
-- turned into one column per year.
select DATEPART(year, post_date) as year, DATEPART(month, post_date) as month,
       SUM(CAST(dbo.qv_amount(order_total) AS decimal(18, 2))) as total,
       SUM(CAST(dbo.qv_amount(order_shipping) AS decimal(18, 2))) as shipping
from dbo.Orders000
where status = 'completed' and post_date is not null and (:all = 1 or (post_date >= :from and post_date < :to))
group by DATEPART(year, post_date), DATEPART(month, post_date)
order by year, month

-- name: statistics_top_products
select sum(cast(dbo.qv_amount(qty) as float)) as QTY, [item_name] as Item, sku
from orderitems
where order_id IN (SELECT order_id FROM Orders000
                   WHERE status = 'completed' and (:all = 1 or (post_date >= :from and post_date < :to)))
group by [item_name], sku order by QTY desc, Item, sku

-- name: statistics_top_devices
select top 10 count(order_id) as [orders number], [customer_user_agent]
from orders000
where (:all = 1 or (post_date >= :from and post_date < :to))
group by [customer_user_agent] order by [orders number] desc, [customer_user_agent]

-- name: statistics_payment_methods
select count(order_id) as [orders number], [payment_method]
from orders000
where status = 'completed' and (:all = 1 or (post_date >= :from and post_date < :to))
group by [payment_method] order by [orders number] desc, [payment_method]

-- name: statistics_returning_customers
-- The ReturnCustomer view over the period's completed orders; more than one order each.
WITH completed AS (
    SELECT mobile, post_date, order_total, _billing_first_name FROM dbo.Orders000
    WHERE status = 'completed' and (:all = 1 or (post_date >= :from and post_date < :to))
), last_orders AS (
    SELECT mobile, MAX(post_date) AS last_order_date FROM completed GROUP BY mobile
)
SELECT o.mobile AS mobile, COUNT(*) AS num_orders, SUM(CAST(dbo.qv_amount(o.order_total) AS FLOAT)) AS total_orders,
       l.last_order_date AS last_order_date,
       MAX(CASE WHEN o.post_date = l.last_order_date THEN o._billing_first_name END) AS last_order_customer_name
FROM completed o INNER JOIN last_orders l ON o.mobile = l.mobile
GROUP BY o.mobile, l.last_order_date
HAVING COUNT(*) > 1
ORDER BY num_orders DESC, total_orders DESC, mobile

-- name: statistics_lapsed_customers
-- The 12 biggest spenders among the customers whose last completed order lies more than 45 days before
-- now, time of day included.
WITH completed AS (
    SELECT mobile, post_date, order_total, _billing_first_name FROM dbo.Orders000
    WHERE status = 'completed' and (:all = 1 or (post_date >= :from and post_date < :to))
), last_orders AS (
    SELECT mobile, MAX(post_date) AS last_order_date FROM completed GROUP BY mobile
), returnCustomer AS (
    SELECT o.mobile AS mobile, COUNT(*) AS num_orders, SUM(CAST(dbo.qv_amount(o.order_total) AS FLOAT)) AS total_orders,
           l.last_order_date AS last_order_date,
           MAX(CASE WHEN o.post_date = l.last_order_date THEN o._billing_first_name END) AS last_order_customer_name
    FROM completed o INNER JOIN last_orders l ON o.mobile = l.mobile
    GROUP BY o.mobile, l.last_order_date
)
SELECT TOP 12 CONCAT('Since ', DATEDIFF(day, last_order_date, GETDATE()), ' Days') AS days_since_last_order,
       num_orders, last_order_customer_name, mobile, total_orders
FROM returnCustomer
WHERE last_order_date < DATEADD(day, -45, GETDATE()) order by total_orders desc, mobile

-- name: statistics_status_summary
select count(*) as Orders_no, status, SUM(cast(dbo.qv_amount(order_total) as float)) as Total from orders000
where (:all = 1 or (post_date >= :from and post_date < :to))
group by status
