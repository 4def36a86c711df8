-- name: customer_list_all
-- Every list carries the city's name as the program shows it (`CityName`) beside the stored `City`. The
-- names are joined in as one small table of texts and names: one look-up per customer instead of three.
-- "{city_name}": the name's column in the interface's language, put in by the program.
select ROW_NUMBER() OVER (ORDER BY v.billing_first_name) AS id, v.*, coalesce(m.city_name, v.City) AS CityName
from vwCustomerList v
left join (select n.billing_city, {city_name} as city_name from CityNames000 n
           inner join CitySpellings000 s on s.name_key = n.name_key
           inner join Cities000 c on c.city_id = s.city_id) m on m.billing_city = v.City
order by v.billing_first_name

-- name: customer_list_city
-- A city text that matches no city of the table: the customers whose city is that text.
select ROW_NUMBER() OVER (ORDER BY v.billing_first_name) AS id, v.*, coalesce(m.city_name, v.City) AS CityName
from vwCustomerList v
left join (select n.billing_city, {city_name} as city_name from CityNames000 n
           inner join CitySpellings000 s on s.name_key = n.name_key
           inner join Cities000 c on c.city_id = s.city_id) m on m.billing_city = v.City
where v.City = :city order by v.billing_first_name

-- name: customer_list_city_id
-- A city of the table: the customers whose city is any of its spellings.
select ROW_NUMBER() OVER (ORDER BY v.billing_first_name) AS id, v.*, m.city_name AS CityName
from vwCustomerList v
inner join (select n.billing_city, {city_name} as city_name from CityNames000 n
            inner join CitySpellings000 s on s.name_key = n.name_key
            inner join Cities000 c on c.city_id = s.city_id
            where c.city_id = :city_id) m on m.billing_city = v.City
order by v.billing_first_name

-- name: customer_list_search
-- The pattern carries its own "%" around the user's text; "%" and "_" typed
-- by the user keep acting as wildcards.
select ROW_NUMBER() OVER (ORDER BY v.billing_first_name) AS id, v.*, coalesce(m.city_name, v.City) AS CityName
from vwCustomerList v
left join (select n.billing_city, {city_name} as city_name from CityNames000 n
           inner join CitySpellings000 s on s.name_key = n.name_key
           inner join Cities000 c on c.city_id = s.city_id) m on m.billing_city = v.City
where (v.billing_first_name like :name_pattern) or (v.mobile like :mobile_pattern) order by v.billing_first_name
