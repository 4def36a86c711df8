-- name: update_tax_processing
update set000 set val=:val where element='Program_Will_Process_Tax'

-- name: update_thousands_separator
update set000 set val=:val where element='thousands_separator'

-- name: update_decimal_digits
update set000 set val=:val where element='decimal_digit_number'

-- name: seller_settings
-- Widened: through FreeTDS a long Arabic name in nvarchar(150) (more than 255 bytes in UTF-8) reads as empty.
select element, cast(val as nvarchar(4000)) as val from set000
where element in ('seller_name', 'vat_registration_number', 'seller_name_arabic')

-- name: insert_missing_setting
insert into set000 (element, val)
select :element, '' where not exists (select 1 from set000 where element = :element_again)

-- name: update_setting
update set000 set val=:val where element=:element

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
