create table N (a integer not null, b varchar(5) default 'x', c autoinc, primary key (a));
create unique index NB on N (b desc);
alter table N add d float, drop b;
select * into Copy from T where AID > 5;
rename table Copy to Kept; drop index N.NB; drop table N;
select count(*) from Kept
