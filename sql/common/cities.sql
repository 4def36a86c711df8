-- name: city_seeded_count
select count(*) from Cities000 where seeded = 1

-- name: city_id_by_name
select city_id from Cities000 where city_name = :name

-- name: city_insert
insert into Cities000 (city_name, city_name_ar, country, seeded, merge_id)
values (:name, :arabic, :country, :seeded, :merge_id)

-- name: city_delete
delete from Cities000 where city_id = :city_id

-- name: city_spelling_city
select city_id from CitySpellings000 where name_key = :name_key

-- name: city_spelling_insert
insert into CitySpellings000 (name_key, city_id, merge_id) values (:name_key, :city_id, :merge_id)

-- name: city_spellings
-- Every compared form with its city, for the texts not yet recorded.
select s.name_key, c.city_id, c.city_name from CitySpellings000 s inner join Cities000 c on c.city_id = s.city_id

-- name: city_names_new
-- The city texts of the orders and of the last retrieval that are not recorded yet.
select t.city from (select _billing_city as city from Orders000 where _billing_city is not null group by _billing_city) t
where not exists (select 1 from CityNames000 n where n.billing_city = t.city)
union
select w.city from (select _billing_city as city from copyfromexcel where _billing_city is not null group by _billing_city) w
where not exists (select 1 from CityNames000 n where n.billing_city = w.city)

-- name: city_list
-- Every city with its orders (those whose text is one of its spellings), most first.
select c.city_id, c.city_name, c.city_name_ar, c.country, coalesce(sum(t.orders), 0) as orders
from Cities000 c
left join CitySpellings000 s on s.city_id = c.city_id
left join CityNames000 n on n.name_key = s.name_key
left join (select _billing_city as city, count(*) as orders from Orders000 group by _billing_city) t
    on t.city = n.billing_city
group by c.city_id, c.city_name, c.city_name_ar, c.country
order by orders desc, c.city_name

-- name: city_unmatched
-- The non-empty city texts of the orders that match no city, with their orders, most first.
select t.city as city, t.orders as orders
from (select _billing_city as city, count(*) as orders from Orders000
      where _billing_city <> '' group by _billing_city) t
left join CityNames000 n on n.billing_city = t.city
left join CitySpellings000 s on s.name_key = n.name_key
where s.city_id is null
order by t.orders desc, t.city

-- name: city_merge_insert
insert into CityMerges000 (token, merged_at, city_id, created_city, names, undone)
values (:token, :merged_at, :city_id, :created_city, :names, 0)

-- name: city_merge_by_token
select merge_id from CityMerges000 where token = :token

-- name: city_merge_set_city
update CityMerges000 set city_id = :city_id where merge_id = :merge_id

-- name: city_merge_get
select m.merge_id, m.city_id, m.created_city, m.undone, {city_name}
from CityMerges000 m left join Cities000 c on c.city_id = m.city_id where m.merge_id = :merge_id

-- name: city_merges
-- The merges not undone, newest first.
select m.merge_id, m.merged_at, {city_name}, m.names, m.created_city
from CityMerges000 m left join Cities000 c on c.city_id = m.city_id
where m.undone = 0 order by m.merge_id desc

-- name: city_later_merges
-- Merges into a city after the one that made it, still in force.
select count(*) from CityMerges000 where city_id = :city_id and merge_id > :merge_id and undone = 0

-- name: city_spellings_delete_merge
delete from CitySpellings000 where merge_id = :merge_id

-- name: city_spellings_delete_city
delete from CitySpellings000 where city_id = :city_id

-- name: city_merge_undone
update CityMerges000 set undone = 1 where merge_id = :merge_id
