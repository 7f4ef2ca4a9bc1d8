UPDATE D SET code = 'c' WHERE id < 4;
INSERT INTO U SELECT id + 100, code FROM D UNION ALL SELECT id, title FROM U;
INSERT INTO D SELECT id + 10, mid, code || 'x', n, note FROM D;
DELETE FROM M WHERE id > 1
