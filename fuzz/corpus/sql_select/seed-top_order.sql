select top 2, 2 Title from T order by Title desc;
select top 1 * from T, U where T.AID = U.AID and U.AID = T.AID order by n
