-- The statistics window. Every statement takes the window's period: :all = 1 for every order, otherwise
-- orders with :from <= post_date < :to ("YYYY-MM-DD HH:MM:SS"). Amounts go through qv_amount().

-- name: statistics_order_count
select count(*) as orderCount from orders000
where (:all = 1 or (post_date >= :from and post_date < :to))

-- name: statistics_monthly_sales
-- One row per year and month with completed orders: the month-totals view's figures before they are
-- turned into one column per year.
select cast(strftime('%Y', post_date) as integer) as year, cast(strftime('%m', post_date) as integer) as month,
       sum(qv_amount(order_total)) as total, sum(qv_amount(order_shipping)) as shipping
from orders000
where status = 'completed' and post_date is not null and (:all = 1 or (post_date >= :from and post_date < :to))
group by cast(strftime('%Y', post_date) as integer), cast(strftime('%m', post_date) as integer)
order by year, month

-- name: statistics_sales_by_city
select sum(qv_amount(order_total)) as [orders total by city], [_billing_city]
from orders000
where (:all = 1 or (post_date >= :from and post_date < :to))
group by [_billing_city] order by [orders total by city] desc, [_billing_city]

-- name: statistics_top_products
select sum(qv_amount(qty)) as QTY, [item_name] as Item, sku
from orderitems
where order_id in (select order_id from orders000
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
-- The ReturnCustomer view over the period's completed orders; more than one order each.
with completed as (
    select mobile, post_date, order_total, _billing_first_name from orders000
    where status = 'completed' and (:all = 1 or (post_date >= :from and post_date < :to))
), last_orders as (
    select mobile, max(post_date) as last_order_date from completed group by mobile
)
select o.mobile as mobile, count(*) as num_orders, sum(qv_amount(o.order_total)) as total_orders,
       l.last_order_date as last_order_date,
       max(case when o.post_date = l.last_order_date then o._billing_first_name end) as last_order_customer_name
from completed o join last_orders l on o.mobile = l.mobile
group by o.mobile, l.last_order_date
having count(*) > 1
order by num_orders desc, total_orders desc, mobile

-- name: statistics_lapsed_customers
-- The 12 biggest spenders among the customers whose last completed order lies more than 45 days before
-- now, time of day included; the days are calendar-day boundaries, as DATEDIFF(day, ...) counts them.
with completed as (
    select mobile, post_date, order_total, _billing_first_name from orders000
    where status = 'completed' and (:all = 1 or (post_date >= :from and post_date < :to))
), last_orders as (
    select mobile, max(post_date) as last_order_date from completed group by mobile
), customers as (
    select o.mobile as mobile, count(*) as num_orders, sum(qv_amount(o.order_total)) as total_orders,
           l.last_order_date as last_order_date,
           max(case when o.post_date = l.last_order_date then o._billing_first_name end) as last_order_customer_name
    from completed o join last_orders l on o.mobile = l.mobile
    where l.last_order_date < datetime('now', 'localtime', '-45 days')
    group by o.mobile, l.last_order_date
)
select 'Since ' || cast(julianday(date('now', 'localtime')) - julianday(date(last_order_date)) as integer) || ' Days'
           as days_since_last_order,
       num_orders, last_order_customer_name, mobile, total_orders
from customers
order by total_orders desc, mobile limit 12

-- name: statistics_status_summary
select count(*) as Orders_no, status, sum(qv_amount(order_total)) as Total from orders000
where (:all = 1 or (post_date >= :from and post_date < :to))
group by status
