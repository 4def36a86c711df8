-- name: lock_try
-- An application lock of the session: the server drops it when the session ends (the program ends or dies,
-- the connection or the server goes). The database's name is part of the resource, so that the program's
-- databases on one server never share a lock. Gives 0 or 1 when it was granted, a negative number when it
-- is held elsewhere.
SET NOCOUNT ON;
DECLARE @result int;
DECLARE @resource nvarchar(255) = CONCAT(N'quillerby:', DB_NAME(), N':', CAST(:name AS nvarchar(100)));
EXEC @result = sp_getapplock @Resource = @resource, @LockMode = 'Exclusive', @LockOwner = 'Session', @LockTimeout = 0;
SELECT @result AS result

-- name: lock_release
SET NOCOUNT ON;
DECLARE @resource nvarchar(255) = CONCAT(N'quillerby:', DB_NAME(), N':', CAST(:name AS nvarchar(100)));
EXEC sp_releaseapplock @Resource = @resource, @LockOwner = 'Session'

-- name: lock_note_ensure
-- Who holds which lock, for the messages of the others; a holder replaces the note of the one before.
IF OBJECT_ID(N'dbo.lockholders000', N'U') IS NULL
CREATE TABLE [dbo].[lockholders000] (
    [name] [nvarchar](200) NOT NULL PRIMARY KEY,
    [host] [nvarchar](128) NULL,
    [pid] [bigint] NULL,
    [since] [nvarchar](19) NULL
)

-- name: lock_note_delete
DELETE FROM lockholders000 WHERE name = :name

-- name: lock_note_insert
INSERT INTO lockholders000 (name, host, pid, since) VALUES (:name, :host, :pid, :since)

-- name: lock_note_get
SELECT host, pid, since FROM lockholders000 WHERE name = :name
