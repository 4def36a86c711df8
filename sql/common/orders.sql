-- name: working_orders_clear
delete from copyfromexcel

-- name: working_items_clear
delete from copyitems

-- name: working_order_insert
INSERT INTO copyfromexcel (Order_id, Currency, Status, Post_date, Customer_note, Order_total, Order_shipping,
                           Shipping_tax, Shipping_total, Discount_Total, Discount_Tax, Discount, Order_Fee,
                           Payment_method, Customer_user_agent, Cart_subtotal, Cart_tax, Tax_total,
                           _billing_first_name, _billing_last_name, _billing_state, _billing_city,
                           _billing_postcode, Country, _billing_address_1, _billing_address_2, Mobile,
                           Billing_email, Delivery_date, Order_Fee_total, Order_Fee_names)
VALUES (:order_id, :currency, :status, :post_date, :customer_note, :order_total, :order_shipping,
        :shipping_tax, :shipping_total, :discount_total, :discount_tax, :discount, :order_fee,
        :payment_method, :customer_user_agent, :cart_subtotal, :cart_tax, :tax_total,
        :billing_first_name, :billing_last_name, :billing_state, :billing_city,
        :billing_postcode, :country, :billing_address_1, :billing_address_2, :mobile,
        :billing_email, :delivery_date, :order_fee_total, :order_fee_names)

-- name: working_item_insert
INSERT INTO copyitems (order_id,post_date,qty,total_tax,line_total,sku,item_name,price,src,vat_ratio)
 VALUES                  (:order_id,:post_date,:qty,:total_tax,:line_total,:sku,:Item_name,:price,:src,:vatratio)

-- name: order_tax_line_insert
INSERT INTO OrderProductsTaxes (order_id,label,compound,tax_total,shipping_tax_total,rate_percent)
 VALUES                            (:order_id,:label,:compound,:tax_total,:shipping_tax_total,:rate_percent)

-- name: working_order_delete
delete from copyfromexcel where order_id=:s

-- name: working_items_delete
delete from copyitems where order_id=:s

-- name: column_layout
SELECT ColumnIndex, LastWidth, IsHidden FROM HiddenColumns000

-- name: column_shown_update
UPDATE HiddenColumns000 SET IsHidden = :IsHidden WHERE ColumnIndex = :ColumnIndex

-- name: column_width_update
UPDATE HiddenColumns000 SET LastWidth = :LastWidth WHERE ColumnIndex = :ColumnIndex

-- name: working_first_currency
select Currency from copyfromexcel

-- name: working_order_count
select count(*) from copyfromexcel where order_id=:s

-- name: invoice_order_head
select order_id, post_date, status, mobile, country, currency, customer_note, customer_user_agent, order_shipping,
       shipping_tax, Shipping_total, cart_tax, cart_subtotal, tax_total, discount_total, discount_tax, discount,
       order_total, payment_method, cart_discount, billing_email, delivery_date, _billing_first_name,
       _billing_last_name, _billing_address_1, _billing_address_2, _billing_city, _billing_state, _billing_postcode,
       _shipping_first_name, _shipping_last_name, _shipping_address_1, _shipping_address_2, _shipping_city,
       _shipping_state, _shipping_postcode, Order_Fee, Order_Fee_total, Order_Fee_names
from copyfromexcel where order_id=:s

-- name: invoice_prod_details
select order_id, post_date, qty, total_tax, line_total, vat_ratio, sku, item_name, price, src
from copyitems where order_id=:s
