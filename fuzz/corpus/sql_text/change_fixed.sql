insert into M values (3, 'three'); insert into D values (3, 3, 'memo text');
update M set id = id + 10 where id > 1; delete from M where id = 1;
start transaction; delete from D; rollback;
insert into T select AID + 1, Title || '!', genres from T where AID is not null;
select * from D order by id
