create unique index ix on D (MID nocase, ID desc);
create index if not exists ix on D (Score);
drop index D.ix;
drop index if exists D.ix;
alter table D drop constraint fk;
alter table M drop constraint C_Unique$Name cascade
