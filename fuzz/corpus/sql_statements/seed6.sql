drop substring index U.UT;
create substring index if not exists UT on U (title);
alter table U add (n integer);
delete from U