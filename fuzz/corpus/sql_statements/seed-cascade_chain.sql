create table Dg (d integer);
insert into Dg values (0);
insert into Dg values (1);
insert into Dg values (2);
insert into Dg values (3);
insert into Dg values (4);
insert into Dg values (5);
insert into Dg values (6);
insert into Dg values (7);
insert into Dg values (8);
insert into Dg values (9);
create table C (id integer, p integer, primary key (id), foreign key (p) references C on delete cascade on update cascade);
insert into C (id) values (1);
insert into C select d1.d * 1000 + d2.d * 100 + d3.d * 10 + d4.d + 1 as id, d1.d * 1000 + d2.d * 100 + d3.d * 10 + d4.d as p from Dg d1, Dg d2, Dg d3, Dg d4 where d1.d * 1000 + d2.d * 100 + d3.d * 10 + d4.d > 0 order by 1;
update C set id = 0 where id = 1;
delete from C where id = 0;
insert into C values (5, 5)
