CREATE TABLE IF NOT EXISTS clipboard (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    content TEXT NOT NULL UNIQUE,
    type TEXT DEFAULT 'text' CHECK (type IN ('text', 'image')),
    created_at TIMESTAMP DEFAULT (datetime('now', 'localtime')),
    updated_at TIMESTAMP DEFAULT (datetime('now', 'localtime'))
); 

CREATE TRIGGER cleanup_old_clipboard AFTER INSERT ON clipboard
    BEGIN
      DELETE FROM clipboard WHERE 
        created_at = (SELECT MIN(created_at) FROM clipboard) 
        AND (SELECT COUNT(*) FROM clipboard) > 100;
    END; 