create table W (k varchar(2069), n integer);
insert into W values ('b', 1);
insert into W values ('a', 2);
select k from W order by k;
select distinct k from W;
select k from W union select k from W;
select k, count(*) from W group by k;
create index ByK on W (k)
