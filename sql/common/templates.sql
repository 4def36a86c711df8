-- Invoice template registry: one row per template, one of them the default.

-- name: template_list
select id, TemplateName, FilePath, defaultRep from reports000 order by id

-- name: template_by_id
select id, TemplateName, FilePath, defaultRep from reports000 where id=:id

-- name: template_clear_default
update reports000 set defaultrep=0 where defaultrep=1

-- name: template_insert
insert into reports000 (templatename,Filepath,defaultrep) values(:e1,:e2,:isdef )

-- name: template_make_default
update reports000 set defaultrep=1 where id=:id

-- name: template_update_as_default
update reports000 set defaultrep=1,templatename=:edit1,Filepath=:edit2 where id=:id

-- name: template_update
update reports000 set defaultrep=0,templatename=:edit1,Filepath=:edit2 where id=:id

-- name: template_unset_default
update reports000 set defaultrep=0 where id=:id

-- name: template_delete
delete from reports000 where id=:id

-- name: template_default_count
select count(*) from reports000 where DefaultRep=1
