-- Invoice template registry: navigation, one row at a time, by id.

-- name: template_first
select id, TemplateName, FilePath, defaultRep from reports000 order by id limit 1

-- name: template_previous
SELECT id, TemplateName, FilePath, defaultRep FROM reports000 WHERE id < :currentId ORDER BY id DESC LIMIT 1

-- name: template_next
SELECT id, TemplateName, FilePath, defaultRep FROM reports000 WHERE id > :currentId ORDER BY id ASC LIMIT 1

-- name: template_last
select id, TemplateName, FilePath, defaultRep from reports000 order by id desc limit 1

-- name: seed_packing_slip
-- The packing slip joined the shipped templates later: databases made before get its row too, once.
INSERT INTO reports000 (TemplateName, FilePath, defaultRep)
SELECT 'Packing slip', :packing, 0
WHERE NOT EXISTS (SELECT 1 FROM reports000 WHERE TemplateName = 'Packing slip');
