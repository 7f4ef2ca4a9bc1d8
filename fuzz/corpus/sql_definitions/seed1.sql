alter table D add (Extra varchar(5) default 'ab', Year integer);
alter table D modify (Score integer, Extra char(3) not null);
alter table D drop Year;
select * from D
