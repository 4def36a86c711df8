-- The city table: every city the program knows with its name as shown (`Cities000`), the spellings that mean
-- it, each in its compared form (`CitySpellings000`), every city text the orders hold with its compared form
-- (`CityNames000`), and the merges a user made (`CityMerges000`), so that each can be undone. The orders'
-- own city texts are never changed. "{city_name}" is put in by the program: the column of the city's name
-- in the interface's language (English, or Arabic where the city has an Arabic name).

-- name: city_tables
CREATE TABLE IF NOT EXISTS Cities000 (
    city_id INTEGER PRIMARY KEY AUTOINCREMENT,
    city_name nvarchar(100) COLLATE NOCASE NOT NULL UNIQUE,
    city_name_ar nvarchar(100) NULL,
    country nvarchar(2) NULL,
    seeded bit NOT NULL DEFAULT 0,
    merge_id int NULL
);
CREATE TABLE IF NOT EXISTS CitySpellings000 (
    name_key nvarchar(200) NOT NULL PRIMARY KEY,
    city_id int NOT NULL,
    merge_id int NULL
);
CREATE INDEX IF NOT EXISTS IX_CitySpellings000_City ON CitySpellings000 (city_id);
CREATE TABLE IF NOT EXISTS CityNames000 (
    billing_city nvarchar(100) COLLATE NOCASE NOT NULL PRIMARY KEY,
    name_key nvarchar(200) NOT NULL
);
CREATE TABLE IF NOT EXISTS CityMerges000 (
    merge_id INTEGER PRIMARY KEY AUTOINCREMENT,
    token nvarchar(40) NOT NULL,
    merged_at datetime NULL,
    city_id int NOT NULL,
    created_city bit NOT NULL DEFAULT 0,
    names nvarchar(4000) NULL,
    undone bit NOT NULL DEFAULT 0
)

-- name: city_seed_cities
-- {rows}: the program's cities as "SELECT :n0 AS n, :a0 AS a, :c0 AS c UNION ALL ...", built by the program;
-- a city of the same name already there keeps its row.
insert into Cities000 (city_name, city_name_ar, country, seeded)
select v.n, v.a, v.c, 1 from ({rows}) v
where not exists (select 1 from Cities000 x where x.city_name = v.n)

-- name: city_seed_spellings
-- {rows}: "SELECT :k0 AS k, :n0 AS n UNION ALL ...", each compared form with the name of its city.
insert into CitySpellings000 (name_key, city_id)
select v.k, c.city_id from ({rows}) v inner join Cities000 c on c.city_name = v.n
where not exists (select 1 from CitySpellings000 x where x.name_key = v.k)

-- name: city_name_insert
-- A text another connection recorded meanwhile is left as it is.
INSERT OR IGNORE INTO CityNames000 (billing_city, name_key) VALUES (:city, :name_key)

-- name: statistics_sales_by_city
-- Completed orders, as the other sales panels count them. Summed per stored text first, then the few texts
-- of one city put together.
with by_text as (
    select sum(qv_amount(order_total)) as total, [_billing_city] as city
    from orders000
    where status = 'completed' and (:all = 1 or (post_date >= :from and post_date < :to))
    group by [_billing_city]
)
select sum(b.total) as [orders total by city], min(b.city) as [_billing_city],
       coalesce({city_name}, b.city) as city_name
from by_text b
left join CityNames000 n on n.billing_city = b.city
left join CitySpellings000 s on s.name_key = n.name_key
left join Cities000 c on c.city_id = s.city_id
group by coalesce({city_name}, b.city) collate nocase
order by [orders total by city] desc, city_name

-- name: chart_sales_by_city
with by_text as (
    select sum(qv_amount(order_total)) as total, [_billing_city] as city
    from copyfromexcel group by [_billing_city]
)
select sum(b.total) as [orders total by city], coalesce({city_name}, b.city) as city_name
from by_text b
left join CityNames000 n on n.billing_city = b.city
left join CitySpellings000 s on s.name_key = n.name_key
left join Cities000 c on c.city_id = s.city_id
group by coalesce({city_name}, b.city) collate nocase
order by [orders total by city] desc

-- name: customer_chart
with per_city as (select COUNT(*) as customers, City from vwCustomerList group by City)
select sum(p.customers) as CustomerCount, min(p.City) as City, coalesce({city_name}, p.City) as CityName
from per_city p
left join CityNames000 n on n.billing_city = p.City
left join CitySpellings000 s on s.name_key = n.name_key
left join Cities000 c on c.city_id = s.city_id
group by coalesce({city_name}, p.City) collate nocase
order by CustomerCount desc, CityName

-- name: customer_cities
-- The distinct non-empty cities of all orders, each city once under its name.
select coalesce({city_name}, t.city) as CityName
from (SELECT _billing_city as city FROM Orders000 WHERE _billing_city <> '' GROUP BY _billing_city) t
left join CityNames000 n on n.billing_city = t.city
left join CitySpellings000 s on s.name_key = n.name_key
left join Cities000 c on c.city_id = s.city_id
group by coalesce({city_name}, t.city) collate nocase
order by CityName collate nocase
