select ';' from [a;b]; -- x;y
select "it"";" /* ; */ where a = :p;select :P