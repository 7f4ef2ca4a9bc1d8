update U set title = 'Naruto Shippuuden' where id = 1;
insert into U values (7, 'boruto naruto');
delete from U where id = 2;
select * from U where upper(title) like '%ARU%'