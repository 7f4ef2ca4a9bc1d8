select top 1 a.AID from T a cross join T b cross join U c cross join T d cross join U e
