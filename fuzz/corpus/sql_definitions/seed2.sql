alter table D rename column Score to Points;
alter table D rename to Det;
rename table M to Mas;
drop table Mas cascade;
create table Mas (ID integer, primary key (ID));
alter table Det add foreign key f2 (MID) references Mas
