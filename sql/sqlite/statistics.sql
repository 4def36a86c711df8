-- The statistics window. Every statement takes the window's period: :all = 1 for every order, otherwise
-- orders with :from <= post_date < :to ("YYYY-MM-DD HH:MM:SS"). Amounts go through qv_amount().

-- name: statistics_order_count
select count(*) as orderCount from orders000
where (:all = 1 or (post_date >= :from and post_date < :to))

-- name: statistics_monthly_sales
-- One row per year and month with completed orders: the month-totals view's figures before they are
-- turned into one column per year.
-- Dates are stored as "YYYY-MM-DD HH:MM:SS" text, so year and month are read from their places.
select cast(substr(post_date, 1, 4) as integer) as year, cast(substr(post_date, 6, 2) as integer) as month,
       sum(qv_amount(order_total)) as total, sum(qv_amount(order_shipping)) as shipping
from orders000
where status = 'completed' and post_date is not null and (:all = 1 or (post_date >= :from and post_date < :to))
group by substr(post_date, 1, 7)
order by year, month

-- name: statistics_top_products
-- "+order_id": the lines are read in item order from their own index and each looked up in the list of
-- completed orders, rather than found order by order and sorted afterwards.
select sum(qv_amount(qty)) as QTY, [item_name] as Item, sku
from orderitems
where +order_id in (select order_id from orders000
                   where status = 'completed' and (:all = 1 or (post_date >= :from and post_date < :to)))
group by [item_name], sku order by QTY desc, Item, sku

-- name: statistics_top_devices
select count(order_id) as [orders number], [customer_user_agent]
from orders000
where (:all = 1 or (post_date >= :from and post_date < :to))
group by [customer_user_agent] order by [orders number] desc, [customer_user_agent] limit 10

-- name: statistics_payment_methods
select count(order_id) as [orders number], [payment_method]
from orders000
where status = 'completed' and (:all = 1 or (post_date >= :from and post_date < :to))
group by [payment_method] order by [orders number] desc, [payment_method]

-- name: statistics_returning_customers
-- The ReturnCustomer view over the period's completed orders; more than one order each. Each customer is
-- summed in one pass and the name looked up for the last order only (a join of the orders with their
-- customers' last dates would compare every order with every customer here).
with customers as (
    select mobile, count(*) as num_orders, sum(qv_amount(order_total)) as total_orders,
           max(post_date) as last_order_date
    from orders000
    where status = 'completed' and mobile is not null and (:all = 1 or (post_date >= :from and post_date < :to))
    group by mobile
    having count(*) > 1
)
select c.mobile as mobile, c.num_orders, c.total_orders, c.last_order_date,
       (select max(o._billing_first_name) from orders000 o
        where o.mobile = c.mobile and o.status = 'completed' and o.post_date = c.last_order_date)
           as last_order_customer_name
from customers c
order by c.num_orders desc, c.total_orders desc, c.mobile

-- name: statistics_lapsed_customers
-- The 12 biggest spenders among the customers whose last completed order lies more than 45 days before
-- now, time of day included; the days are calendar-day boundaries, as DATEDIFF(day, ...) counts them.
with customers as (
    select mobile, count(*) as num_orders, sum(qv_amount(order_total)) as total_orders,
           max(post_date) as last_order_date
    from orders000
    where status = 'completed' and mobile is not null and (:all = 1 or (post_date >= :from and post_date < :to))
    group by mobile
), lapsed as (
    select * from customers
    where last_order_date < datetime('now', 'localtime', '-45 days')
    order by total_orders desc, mobile limit 12
)
select 'Since ' || cast(julianday(date('now', 'localtime')) - julianday(date(l.last_order_date)) as integer) || ' Days'
           as days_since_last_order,
       l.num_orders,
       (select max(o._billing_first_name) from orders000 o
        where o.mobile = l.mobile and o.status = 'completed' and o.post_date = l.last_order_date)
           as last_order_customer_name,
       l.mobile, l.total_orders
from lapsed l
order by l.total_orders desc, l.mobile

-- name: statistics_status_summary
select count(*) as Orders_no, status, sum(qv_amount(order_total)) as Total from orders000
where (:all = 1 or (post_date >= :from and post_date < :to))
group by status
