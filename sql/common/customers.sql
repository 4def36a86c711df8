-- name: customer_list_all
-- Every list carries the city's name as the program shows it (`CityName`) beside the stored `City`.
select ROW_NUMBER() OVER (ORDER BY v.billing_first_name) AS id, v.*, coalesce(c.city_name, v.City) AS CityName
from vwCustomerList v
left join CityNames000 n on n.billing_city = v.City
left join CitySpellings000 s on s.name_key = n.name_key
left join Cities000 c on c.city_id = s.city_id
order by v.billing_first_name

-- name: customer_list_city
-- A city text that matches no city of the table: the customers whose city is that text.
select ROW_NUMBER() OVER (ORDER BY v.billing_first_name) AS id, v.*, coalesce(c.city_name, v.City) AS CityName
from vwCustomerList v
left join CityNames000 n on n.billing_city = v.City
left join CitySpellings000 s on s.name_key = n.name_key
left join Cities000 c on c.city_id = s.city_id
where v.City = :city order by v.billing_first_name

-- name: customer_list_city_id
-- A city of the table: the customers whose city is any of its spellings.
select ROW_NUMBER() OVER (ORDER BY v.billing_first_name) AS id, v.*, c.city_name AS CityName
from vwCustomerList v
inner join CityNames000 n on n.billing_city = v.City
inner join CitySpellings000 s on s.name_key = n.name_key
inner join Cities000 c on c.city_id = s.city_id
where s.city_id = :city_id order by v.billing_first_name

-- name: customer_list_search
-- The pattern carries its own "%" around the user's text; "%" and "_" typed
-- by the user keep acting as wildcards.
select ROW_NUMBER() OVER (ORDER BY v.billing_first_name) AS id, v.*, coalesce(c.city_name, v.City) AS CityName
from vwCustomerList v
left join CityNames000 n on n.billing_city = v.City
left join CitySpellings000 s on s.name_key = n.name_key
left join Cities000 c on c.city_id = s.city_id
where (v.billing_first_name like :name_pattern) or (v.mobile like :mobile_pattern) order by v.billing_first_name
