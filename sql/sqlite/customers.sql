-- name: customer_view_script
-- One row per billing e-mail: the latest order date and the summed totals of
-- all its orders, and the contact data of its earliest order. The earliest
-- order is numbered in one pass over the orders (by e-mail, then date, which
-- the index below serves) instead of one look-up per contact column. Orders
-- without an e-mail form one group that has no earliest order, so its
-- contact columns are NULL. An existing view is never altered.
CREATE INDEX IF NOT EXISTS IX_Orders000_Email_Post_date ON Orders000 (Billing_email, Post_date);
CREATE VIEW IF NOT EXISTS vwCustomerList AS
WITH totals AS (
    SELECT billing_email, MAX(post_date) AS last_order_date, SUM(qv_amount(order_total)) AS total_order_amount
    FROM Orders000
    GROUP BY billing_email
), firsts AS (
    SELECT billing_email, _billing_first_name, _billing_address_1, mobile, _billing_city, customer_user_agent, country,
           ROW_NUMBER() OVER (PARTITION BY billing_email ORDER BY post_date ASC) AS n
    FROM Orders000
    WHERE billing_email IS NOT NULL
)
SELECT t.billing_email AS billing_email,
       t.last_order_date AS last_order_date,
       t.total_order_amount AS total_order_amount,
       f._billing_first_name AS billing_first_name,
       f._billing_address_1 AS billing_address_1,
       f.mobile AS mobile,
       f._billing_city AS City,
       f.customer_user_agent AS Device,
       f.country AS country
FROM totals t
LEFT JOIN firsts f ON f.billing_email = t.billing_email AND f.n = 1
