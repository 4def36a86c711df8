-- name: accounting_account_add
EXEC prcAccount_add @guid = :guid, @name = :name, @latinName = :latinName, @code = :code,
     @Parentguid = :Parentguid, @finalguid = :finalguid

-- name: accounting_extras_have_discount
SELECT COUNT(*) FROM sys.columns WHERE object_id = OBJECT_ID(N'di000') AND name = N'Discount'

-- name: accounting_triggers_disable
disable trigger all on cu000; disable trigger all on bu000; disable trigger all on bi000; disable trigger all on di000; disable trigger all on ac000;

-- name: accounting_triggers_enable
enable trigger all on cu000; enable trigger all on bu000; enable trigger all on bi000; enable trigger all on di000; enable trigger all on ac000;

-- name: accounting_standin_schema
-- The accounting system's tables and procedure, as far as the program touches them: the stand-in that
-- tests and demos post into. Each table the posting writes has a trigger that logs into standin_log, so
-- that switching the triggers off and on can be seen.
SET NOCOUNT ON;
CREATE TABLE [dbo].[mt000] (
    [guid] uniqueidentifier NULL,
    [Code] nvarchar(100) NULL,
    [Name] nvarchar(250) NULL
);
CREATE TABLE [dbo].[BT000] (
    [guid] uniqueidentifier NULL,
    [Type] int NULL,
    [SortNum] int NULL,
    [Name] nvarchar(250) NULL,
    [DefCurrencyGUID] uniqueidentifier NULL,
    [DefStoreGUID] uniqueidentifier NULL,
    [DefDiscAccGUID] uniqueidentifier NULL,
    [DefExtraAccGUID] uniqueidentifier NULL,
    [DefCashAccGUID] uniqueidentifier NULL
);
CREATE TABLE [dbo].[my000] (
    [GUID] uniqueidentifier NULL,
    [Code] nvarchar(20) NULL,
    [Name] nvarchar(100) NULL
);
CREATE TABLE [dbo].[st000] (
    [GUID] uniqueidentifier NULL,
    [Code] nvarchar(20) NULL,
    [Name] nvarchar(100) NULL
);
CREATE TABLE [dbo].[us000] (
    [GUID] uniqueidentifier NULL,
    [LoginName] nvarchar(100) NULL
);
CREATE TABLE [dbo].[ac000] (
    [guid] uniqueidentifier NULL,
    [code] nvarchar(100) NULL,
    [name] nvarchar(250) NULL,
    [latinName] nvarchar(250) NULL,
    [parentguid] uniqueidentifier NULL,
    [finalguid] uniqueidentifier NULL
);
CREATE TABLE [dbo].[cu000] (
    [guid] uniqueidentifier NULL,
    [number] int NULL,
    [customername] nvarchar(250) NULL,
    [latinname] nvarchar(250) NULL,
    [Mobile] nvarchar(50) NULL,
    [email] nvarchar(250) NULL,
    [city] nvarchar(100) NULL,
    [accountguid] uniqueidentifier NULL,
    [area] nvarchar(250) NULL
);
CREATE TABLE [dbo].[bu000] (
    [guid] uniqueidentifier NULL,
    [Number] int NULL,
    [cust_name] nvarchar(250) NULL,
    [Date] datetime NULL,
    [CurrencyVal] float NULL,
    [Notes] nvarchar(500) NULL,
    [TypeGUID] uniqueidentifier NULL,
    [CustGUID] uniqueidentifier NULL,
    [CurrencyGUID] uniqueidentifier NULL,
    [StoreGUID] uniqueidentifier NULL,
    [CustAccGUID] uniqueidentifier NULL,
    [UserGuid] uniqueidentifier NULL,
    [Security] int NULL,
    [isposted] int NULL,
    [Total] float NULL,
    [paytype] int NULL,
    [textfld1] nvarchar(100) NULL
);
CREATE TABLE [dbo].[bi000] (
    [order] nvarchar(50) NULL,
    [qty] float NULL,
    [price] float NULL,
    [GUID] uniqueidentifier NULL,
    [unity] int NULL,
    [MatGuid] uniqueidentifier NULL,
    [parentGuid] uniqueidentifier NULL,
    [vatratio] float NULL,
    [storeguid] uniqueidentifier NULL,
    [CurrencyGUID] uniqueidentifier NULL
);
CREATE TABLE [dbo].[di000] (
    [Discount] float NULL,
    [Extra] float NULL,
    [currencyVal] float NULL,
    [Guid] uniqueidentifier NULL,
    [ParentGuid] uniqueidentifier NULL,
    [AccountGuid] uniqueidentifier NULL,
    [CurrencyGUID] uniqueidentifier NULL
);
CREATE TABLE [dbo].[standin_log] ([tbl] nvarchar(20) NULL, [action] nvarchar(20) NULL);
EXEC sp_executesql N'CREATE TRIGGER [dbo].[cu000_log] ON [dbo].[cu000] AFTER INSERT AS INSERT INTO [dbo].[standin_log] ([tbl], [action]) VALUES (N''cu000'', N''insert'')';
EXEC sp_executesql N'CREATE TRIGGER [dbo].[bu000_log] ON [dbo].[bu000] AFTER INSERT AS INSERT INTO [dbo].[standin_log] ([tbl], [action]) VALUES (N''bu000'', N''insert'')';
EXEC sp_executesql N'CREATE TRIGGER [dbo].[bi000_log] ON [dbo].[bi000] AFTER INSERT AS INSERT INTO [dbo].[standin_log] ([tbl], [action]) VALUES (N''bi000'', N''insert'')';
EXEC sp_executesql N'CREATE TRIGGER [dbo].[di000_log] ON [dbo].[di000] AFTER INSERT AS INSERT INTO [dbo].[standin_log] ([tbl], [action]) VALUES (N''di000'', N''insert'')';
EXEC sp_executesql N'CREATE TRIGGER [dbo].[ac000_log] ON [dbo].[ac000] AFTER INSERT AS INSERT INTO [dbo].[standin_log] ([tbl], [action]) VALUES (N''ac000'', N''insert'')';
EXEC sp_executesql N'CREATE PROCEDURE [dbo].[prcAccount_add] @guid uniqueidentifier, @name nvarchar(250),
    @latinName nvarchar(250), @code nvarchar(100), @Parentguid uniqueidentifier, @finalguid uniqueidentifier
AS
BEGIN
    INSERT INTO [dbo].[ac000] ([guid], [code], [name], [latinName], [parentguid], [finalguid])
    VALUES (@guid, @code, @name, @latinName, @Parentguid, @finalguid);
END';
SET NOCOUNT OFF;

-- name: accounting_standin_exists
SELECT COUNT(*) FROM sys.databases WHERE name = :n

-- name: accounting_standin_create
-- {database}: checked to hold letters, digits and "_" only.
CREATE DATABASE [{database}]
