create table T (a autoinc(largeint, increment 2, initialvalue 5, cycled, nomaxvalue), b varchar(4) default upper('x') minvalue 1 nomaxvalue, c widestring(3) null, d bytes(2), primary key p (a asc nocase, b), foreign key (b) references M match partial on update no action on delete set default);
alter table T add primary key (c)
