-- name: customer_view_script
-- One row per billing e-mail: the latest order date and the summed totals of
-- all its orders, and the contact data of its earliest order. The index below
-- holds e-mail, date and total, so the totals are read from it alone, and the
-- earliest order of an e-mail is its first entry there: one look-up per
-- customer instead of one per contact column. Orders without an e-mail form
-- one group that has no earliest order, so its contact columns are NULL.
-- An existing view is never altered.
CREATE INDEX IF NOT EXISTS IX_Orders000_Email_Post_date_Total ON Orders000 (Billing_email, Post_date, Order_total);
CREATE VIEW IF NOT EXISTS vwCustomerList AS
SELECT t.billing_email AS billing_email,
       t.last_order_date AS last_order_date,
       t.total_order_amount AS total_order_amount,
       f._billing_first_name AS billing_first_name,
       f._billing_address_1 AS billing_address_1,
       f.mobile AS mobile,
       f._billing_city AS City,
       f.customer_user_agent AS Device,
       f.country AS country
FROM (SELECT o.billing_email AS billing_email,
             MAX(o.post_date) AS last_order_date,
             SUM(qv_amount(o.order_total)) AS total_order_amount,
             (SELECT e.rowid FROM Orders000 e WHERE e.billing_email = o.billing_email
              ORDER BY e.post_date LIMIT 1) AS first_order
      FROM Orders000 o
      GROUP BY o.billing_email) t
LEFT JOIN Orders000 f ON f.rowid = t.first_order
