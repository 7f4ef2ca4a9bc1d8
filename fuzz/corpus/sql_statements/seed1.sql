INSERT INTO D VALUES (5, 3, 'e', 50, 'memo');
UPDATE M SET id = id + 10 WHERE id = 2;
DELETE FROM M WHERE id = 1;
