-- name: update_tax_processing
update set000 set val=:val where element='Program_Will_Process_Tax'

-- name: update_thousands_separator
update set000 set val=:val where element='thousands_separator'

-- name: update_decimal_digits
update set000 set val=:val where element='decimal_digit_number'

-- name: store_by_secret
select * from websites000 where consumer_secret = :secret

-- name: insert_store
-- One statement decides and inserts, so two store tests at once cannot both add the same secret.
insert into websites000 (website, consumer_key,consumer_secret,currency)
select :website, :key, :secret, :currency
where not exists (select 1 from websites000 where consumer_secret = :secret_again)

-- name: tax_list
select ID, TaxeName, Rate, Priority, compound, shipping from taxes000 order by ID

-- name: tax_insert
INSERT INTO taxes000 (TaxeName, Rate, Priority, compound, shipping)
VALUES (:name, :rate, :priority, :compound, :shipping)

-- name: tax_update
UPDATE taxes000 SET TaxeName = :name, Rate = :rate, Priority = :priority, compound = :compound,
                    shipping = :shipping
WHERE ID = :id

-- name: tax_delete
DELETE FROM taxes000 WHERE ID = :id
