-- name: reconcile_local_orders
-- The history's orders of a period of order dates (from included, to excluded).
select Order_id, Status, Order_total from Orders000 where Post_date >= :from and Post_date < :to

-- name: reconcile_bills
-- The accounting system's bills of a period: a bill takes its order's date, and textfld1 its order number.
select textfld1, Number, Total from bu000 where Date >= :from and Date < :to and textfld1 is not null
