-- name: accounting_store_sku_check
-- Line items of the last retrieval that have no SKU in the shop.
SELECT ci.item_name, ci.sku, ci.order_id FROM copyitems ci LEFT JOIN mt000 m ON ci.sku = m.Code WHERE ci.sku=:sku

-- name: accounting_material_check
-- Line items whose SKU matches no material of the accounting system.
SELECT ci.item_name, ci.sku, ci.order_id FROM copyitems ci LEFT JOIN mt000 m ON ci.sku = m.Code WHERE m.code IS NULL

-- name: accounting_bill_type
SELECT guid, DefCurrencyGUID, DefStoreGUID, DefDiscAccGUID, DefExtraAccGUID, DefCashAccGUID
FROM BT000 WHERE Type = 1 AND SortNum = 2

-- name: accounting_currencies
SELECT GUID FROM my000

-- name: accounting_stores
SELECT GUID FROM st000

-- name: accounting_users
SELECT GUID FROM us000

-- name: accounting_account_by_code
SELECT guid, finalguid FROM ac000 WHERE code = :code

-- name: accounting_child_codes
SELECT code FROM ac000 WHERE parentguid = :parent

-- name: accounting_customer_by_mobile
SELECT accountGuid, Guid FROM cu000 WHERE Mobile = :mobile

-- name: accounting_next_customer_number
SELECT COALESCE(MAX(number), 0) + 1 FROM cu000

-- name: accounting_customer_insert
INSERT INTO cu000 (guid, number, customername, latinname, Mobile, email, city, accountguid, area)
VALUES (:guid, :number, :customername, :latinname, :mobile, :email, :city, :accountguid, :area)

-- name: accounting_next_bill_number
SELECT COALESCE(MAX(number), 0) + 1 FROM bu000

-- name: accounting_bill_count_for_order
SELECT COUNT(*) FROM bu000 WHERE textfld1 = :order_id

-- name: accounting_bill_insert
INSERT INTO bu000 (guid, Number, cust_name, Date, CurrencyVal, Notes, TypeGUID, CustGUID, CurrencyGUID, StoreGUID,
                   CustAccGUID, UserGuid, Security, isposted, Total, paytype, textfld1)
VALUES (:guid, :number, :cust_name, :date, 1, :notes, :type_inv_guid, :custguid, :currencyguid, :storeguid,
        :custaccguid, :userguid, 1, 0, :total, :paytype, :order_id)

-- name: accounting_bill_items
-- The order's line items from the copy of the working table, with their materials.
SELECT ci.order_id, ci.qty, ci.price, ci.vat_ratio, m.guid
FROM copyitems ci LEFT JOIN mt000 m ON ci.sku = m.Code WHERE ci.order_id = :order_id

-- name: accounting_bill_item_insert
INSERT INTO bi000 ([order], qty, price, GUID, unity, MatGuid, parentGuid, vatratio, storeguid, CurrencyGUID)
VALUES (:order, :qty, :price, :guid, 1, :matguid, :parentguid, :vatratio, :storeguid, :currencyguid)

-- name: accounting_bill_extra_insert
INSERT INTO di000 (Extra, currencyVal, Guid, ParentGuid, AccountGuid, CurrencyGUID)
VALUES (:extra, 1, :guid, :parentguid, :accountguid, :currencyguid)

-- name: accounting_bill_discount_insert
-- An extra or a discount row, where di000 has a Discount column.
INSERT INTO di000 (Discount, Extra, currencyVal, Guid, ParentGuid, AccountGuid, CurrencyGUID)
VALUES (:discount, :extra, 1, :guid, :parentguid, :accountguid, :currencyguid)

-- name: accounting_standin_currency
INSERT INTO my000 (GUID, Code, Name) VALUES (:guid, 'SAR', 'Saudi Riyal')

-- name: accounting_standin_store
INSERT INTO st000 (GUID, Code, Name) VALUES (:guid, '1', 'Main store')

-- name: accounting_standin_user
INSERT INTO us000 (GUID, LoginName) VALUES (:guid, 'admin')

-- name: accounting_standin_account
INSERT INTO ac000 (guid, code, name, latinName, parentguid, finalguid)
VALUES (:guid, :code, :name, :name, :parentguid, :finalguid)

-- name: accounting_standin_bill_type
INSERT INTO BT000 (guid, Type, SortNum, Name, DefCurrencyGUID, DefStoreGUID, DefDiscAccGUID, DefExtraAccGUID,
                   DefCashAccGUID)
VALUES (:guid, 1, 2, 'Sales', :currency, :store, :discount, :extra, :cash)

-- name: accounting_standin_material
INSERT INTO mt000 (guid, Code, Name) VALUES (:guid, :code, :name)

-- name: accounting_standin_log_count
SELECT COUNT(*) FROM standin_log

-- name: accounting_working_order
-- The values of one order of the last retrieval that its bill takes (local database).
select Post_date, Mobile, _billing_first_name, _billing_last_name, Billing_email, _billing_city,
       _billing_address_1, _billing_address_2, Shipping_total, Order_total, Discount, Order_Fee
from copyfromexcel where Order_id = :id
