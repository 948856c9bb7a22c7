// The two kinds of database the records can live in.
#pragma once

enum class StoreBackend {
    Sqlite,     // a file on this PC
    PostgreSQL, // a server for a site's cradle PCs
};
