select * from T where AID="3030" or upper(Title) like "%NARU%" order by AID;
select t.Title, count(*), sum(u.n) from T t left join U u on t.AID = u.AID group by t.Title having count(*) > 0 order by 2 desc, 1 nocase;
select AID from T union all select AID from U except select AID from T where AID < 100;
select distinct top 2, 1 Title from T where AID in (select AID from U where n > 0) or exists (select * from M);
select X from (select Title as X from T) s natural full outer join U cross join M order by index ByAID
