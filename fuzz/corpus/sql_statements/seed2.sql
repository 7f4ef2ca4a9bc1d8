UPDATE D SET n = n + 1, note = code WHERE mid IN (select id from M);
INSERT INTO U SELECT * FROM D;
COMMIT NOFLUSH