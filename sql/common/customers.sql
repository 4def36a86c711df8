-- name: customer_list_all
select ROW_NUMBER() OVER (ORDER BY billing_first_name) AS id, * from vwCustomerList order by billing_first_name

-- name: customer_list_city
select ROW_NUMBER() OVER (ORDER BY billing_first_name) AS id, * from vwCustomerList where City = :city order by billing_first_name

-- name: customer_list_search
-- The pattern carries its own "%" around the user's text; "%" and "_" typed
-- by the user keep acting as wildcards.
select ROW_NUMBER() OVER (ORDER BY billing_first_name) AS id, * from vwCustomerList
where (billing_first_name like :name_pattern) or (mobile like :mobile_pattern) order by billing_first_name

-- name: customer_chart
select COUNT(*) as CustomerCount, City from vwCustomerList group by City order by CustomerCount desc, City

-- name: customer_cities
SELECT _billing_city FROM Orders000 WHERE _billing_city <> '' GROUP BY _billing_city ORDER BY _billing_city
