/* The anchor of bench_store's ingest: the rows of the bench's uploads put into a records database
 * of the same schema by the plainest SQLite program there is: one prepared statement for each
 * table, 100,000 rows a transaction, commits that wait for the disk as the program's do.
 *   bench_store_anchor DATABASE ROWS
 * ROWS holds one line a row, its cells apart by TABs:
 *   U id machine_id pc_time header_count record_count    an upload
 *   R upload_id position time lead barcode                a record */
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kRowsATransaction = 100000 };

static int fail(sqlite3 *db, const char *what)
{
    fprintf(stderr, "bench_store_anchor: %s: %s\n", what, db ? sqlite3_errmsg(db) : "no database");
    return 1;
}

static int run(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, NULL, NULL, NULL) == SQLITE_OK ? 0 : fail(db, sql);
}

/* The next TAB-separated cell of line, ended in place. */
static char *cell(char **line)
{
    char *start = *line;
    char *end = strpbrk(start, "\t\n");
    if (end) {
        *end = '\0';
        *line = end + 1;
    } else {
        *line = start + strlen(start);
    }
    return start;
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "Usage: bench_store_anchor DATABASE ROWS\n");
        return 2;
    }
    FILE *rows = fopen(argv[2], "r");
    if (!rows) {
        perror(argv[2]);
        return 1;
    }
    sqlite3 *db = NULL;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, NULL) != SQLITE_OK)
        return fail(db, argv[1]);
    if (run(db, "PRAGMA journal_mode=WAL") || run(db, "PRAGMA foreign_keys=ON") || run(db, "PRAGMA synchronous=FULL")
        || run(db, "PRAGMA cache_size=-65536"))
        return 1;
    sqlite3_stmt *upload = NULL;
    sqlite3_stmt *record = NULL;
    if (sqlite3_prepare_v2(db,
                           "INSERT INTO uploads (id, machine_id, port, host, pc_time, pc_utc_offset, attempt,"
                           " header_count, arrived, complete, state, stream_sha256, record_count, records_sha256,"
                           " repeats, tries) VALUES (?, ?, 'import', 'anchor', ?, 0, 1, ?, ?, 1, 0, ?, ?, ?, 0, 1)",
                           -1, &upload, NULL)
            != SQLITE_OK
        || sqlite3_prepare_v2(db,
                              "INSERT INTO records (upload_id, position, time, lead, barcode, raw)"
                              " VALUES (?, ?, ?, ?, ?, NULL)",
                              -1, &record, NULL)
               != SQLITE_OK)
        return fail(db, "prepare");
    if (run(db, "BEGIN"))
        return 1;
    long inTransaction = 0;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, rows)) {
        char *line = buffer;
        const char *kind = cell(&line);
        sqlite3_stmt *statement = NULL;
        if (strcmp(kind, "U") == 0) {
            statement = upload;
            const char *id = cell(&line);
            const char *machine = cell(&line);
            const char *pcTime = cell(&line);
            const char *header = cell(&line);
            const char *count = cell(&line);
            sqlite3_bind_int64(upload, 1, atoll(id));
            sqlite3_bind_text(upload, 2, machine, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(upload, 3, atoll(pcTime));
            sqlite3_bind_int(upload, 4, atoi(header));
            sqlite3_bind_int(upload, 5, atoi(header));
            sqlite3_bind_text(upload, 6, id, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(upload, 7, atoi(count));
            sqlite3_bind_text(upload, 8, id, -1, SQLITE_TRANSIENT);
        } else {
            statement = record;
            sqlite3_bind_int64(record, 1, atoll(cell(&line)));
            sqlite3_bind_int(record, 2, atoi(cell(&line)));
            sqlite3_bind_int64(record, 3, atoll(cell(&line)));
            sqlite3_bind_int(record, 4, atoi(cell(&line)));
            const char *barcode = cell(&line);
            sqlite3_bind_text(record, 5, barcode, -1, SQLITE_TRANSIENT);
        }
        if (sqlite3_step(statement) != SQLITE_DONE || sqlite3_reset(statement) != SQLITE_OK)
            return fail(db, "insert");
        if (++inTransaction == kRowsATransaction) {
            if (run(db, "COMMIT") || run(db, "BEGIN"))
                return 1;
            inTransaction = 0;
        }
    }
    if (run(db, "COMMIT"))
        return 1;
    sqlite3_finalize(upload);
    sqlite3_finalize(record);
    fclose(rows);
    return sqlite3_close(db) == SQLITE_OK ? 0 : fail(db, "close");
}
