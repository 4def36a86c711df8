-- Invoice template registry: navigation, one row at a time, by id.

-- name: template_first
select top 1 id, TemplateName, FilePath, defaultRep from reports000 order by id

-- name: template_previous
SELECT TOP 1 id, TemplateName, FilePath, defaultRep FROM reports000 WHERE id < :currentId ORDER BY id DESC

-- name: template_next
SELECT TOP 1 id, TemplateName, FilePath, defaultRep FROM reports000 WHERE id > :currentId ORDER BY id ASC

-- name: template_last
select top 1 id, TemplateName, FilePath, defaultRep from reports000 order by id desc
