# The cat database is measured against the same rows written and read with SQLite alone.
list(APPEND libs PkgConfig::SQLITE3)
