-- name: accounting_account_add
-- What the accounting system's account procedure does, for the embedded stand-in.
INSERT INTO ac000 (guid, code, name, latinName, parentguid, finalguid)
VALUES (:guid, :code, :name, :latinName, :Parentguid, :finalguid)

-- name: accounting_extras_have_discount
SELECT COUNT(*) FROM pragma_table_info('di000') WHERE name = 'Discount' COLLATE NOCASE

-- name: accounting_triggers_disable
-- The embedded stand-in's triggers look at this switch.
UPDATE standin_trigger_switch SET enabled = 0

-- name: accounting_triggers_enable
UPDATE standin_trigger_switch SET enabled = 1

-- name: accounting_standin_schema
-- The accounting system's tables as far as the program touches them, for the embedded engine. Each table
-- the posting writes has a trigger that logs into standin_log while its switch is on; the program's
-- trigger statements turn the switches off and on.
CREATE TABLE mt000 (
    "guid" nvarchar(36) NULL,
    "Code" nvarchar(100) COLLATE NOCASE NULL,
    "Name" nvarchar(250) COLLATE NOCASE NULL
);
CREATE TABLE BT000 (
    "guid" nvarchar(36) NULL,
    "Type" int NULL,
    "SortNum" int NULL,
    "Name" nvarchar(250) COLLATE NOCASE NULL,
    "DefCurrencyGUID" nvarchar(36) NULL,
    "DefStoreGUID" nvarchar(36) NULL,
    "DefDiscAccGUID" nvarchar(36) NULL,
    "DefExtraAccGUID" nvarchar(36) NULL,
    "DefCashAccGUID" nvarchar(36) NULL
);
CREATE TABLE my000 (
    "GUID" nvarchar(36) NULL,
    "Code" nvarchar(20) COLLATE NOCASE NULL,
    "Name" nvarchar(100) COLLATE NOCASE NULL
);
CREATE TABLE st000 (
    "GUID" nvarchar(36) NULL,
    "Code" nvarchar(20) COLLATE NOCASE NULL,
    "Name" nvarchar(100) COLLATE NOCASE NULL
);
CREATE TABLE us000 (
    "GUID" nvarchar(36) NULL,
    "LoginName" nvarchar(100) COLLATE NOCASE NULL
);
CREATE TABLE ac000 (
    "guid" nvarchar(36) NULL,
    "code" nvarchar(100) COLLATE NOCASE NULL,
    "name" nvarchar(250) COLLATE NOCASE NULL,
    "latinName" nvarchar(250) COLLATE NOCASE NULL,
    "parentguid" nvarchar(36) NULL,
    "finalguid" nvarchar(36) NULL
);
CREATE TABLE cu000 (
    "guid" nvarchar(36) NULL,
    "number" int NULL,
    "customername" nvarchar(250) COLLATE NOCASE NULL,
    "latinname" nvarchar(250) COLLATE NOCASE NULL,
    "Mobile" nvarchar(50) COLLATE NOCASE NULL,
    "email" nvarchar(250) COLLATE NOCASE NULL,
    "city" nvarchar(100) COLLATE NOCASE NULL,
    "accountguid" nvarchar(36) NULL,
    "area" nvarchar(250) COLLATE NOCASE NULL
);
CREATE TABLE bu000 (
    "guid" nvarchar(36) NULL,
    "Number" int NULL,
    "cust_name" nvarchar(250) COLLATE NOCASE NULL,
    "Date" datetime NULL,
    "CurrencyVal" float NULL,
    "Notes" nvarchar(500) COLLATE NOCASE NULL,
    "TypeGUID" nvarchar(36) NULL,
    "CustGUID" nvarchar(36) NULL,
    "CurrencyGUID" nvarchar(36) NULL,
    "StoreGUID" nvarchar(36) NULL,
    "CustAccGUID" nvarchar(36) NULL,
    "UserGuid" nvarchar(36) NULL,
    "Security" int NULL,
    "isposted" int NULL,
    "Total" float NULL,
    "paytype" int NULL,
    "textfld1" nvarchar(100) COLLATE NOCASE NULL
);
CREATE TABLE bi000 (
    "order" nvarchar(50) COLLATE NOCASE NULL,
    "qty" float NULL,
    "price" float NULL,
    "GUID" nvarchar(36) NULL,
    "unity" int NULL,
    "MatGuid" nvarchar(36) NULL,
    "parentGuid" nvarchar(36) NULL,
    "vatratio" float NULL,
    "storeguid" nvarchar(36) NULL,
    "CurrencyGUID" nvarchar(36) NULL
);
CREATE TABLE di000 (
    "Discount" float NULL,
    "Extra" float NULL,
    "currencyVal" float NULL,
    "Guid" nvarchar(36) NULL,
    "ParentGuid" nvarchar(36) NULL,
    "AccountGuid" nvarchar(36) NULL,
    "CurrencyGUID" nvarchar(36) NULL
);
CREATE TABLE standin_log (tbl nvarchar(20), action nvarchar(20));
CREATE TABLE standin_trigger_switch (tbl nvarchar(20) PRIMARY KEY, enabled int NOT NULL DEFAULT 1);
INSERT INTO standin_trigger_switch (tbl, enabled) VALUES ('cu000', 1);
CREATE TRIGGER cu000_log AFTER INSERT ON cu000 WHEN (SELECT enabled FROM standin_trigger_switch WHERE tbl = 'cu000') = 1 BEGIN INSERT INTO standin_log (tbl, action) VALUES ('cu000', 'insert'); END;
INSERT INTO standin_trigger_switch (tbl, enabled) VALUES ('bu000', 1);
CREATE TRIGGER bu000_log AFTER INSERT ON bu000 WHEN (SELECT enabled FROM standin_trigger_switch WHERE tbl = 'bu000') = 1 BEGIN INSERT INTO standin_log (tbl, action) VALUES ('bu000', 'insert'); END;
INSERT INTO standin_trigger_switch (tbl, enabled) VALUES ('bi000', 1);
CREATE TRIGGER bi000_log AFTER INSERT ON bi000 WHEN (SELECT enabled FROM standin_trigger_switch WHERE tbl = 'bi000') = 1 BEGIN INSERT INTO standin_log (tbl, action) VALUES ('bi000', 'insert'); END;
INSERT INTO standin_trigger_switch (tbl, enabled) VALUES ('di000', 1);
CREATE TRIGGER di000_log AFTER INSERT ON di000 WHEN (SELECT enabled FROM standin_trigger_switch WHERE tbl = 'di000') = 1 BEGIN INSERT INTO standin_log (tbl, action) VALUES ('di000', 'insert'); END;
INSERT INTO standin_trigger_switch (tbl, enabled) VALUES ('ac000', 1);
CREATE TRIGGER ac000_log AFTER INSERT ON ac000 WHEN (SELECT enabled FROM standin_trigger_switch WHERE tbl = 'ac000') = 1 BEGIN INSERT INTO standin_log (tbl, action) VALUES ('ac000', 'insert'); END;
