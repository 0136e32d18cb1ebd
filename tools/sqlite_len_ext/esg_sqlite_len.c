/*
 * Loadable SQLite extension that adds LEN(x), the length function that ESG
 * queries written for MS Access and SQL Server use.  SQLite's own length()
 * stops at the first NUL byte of a text; LEN counts every character of the
 * stored text so that two Waves texts of different content but equal
 * character count compare as equal lengths, as they do on the other engines.
 *
 * LEN(NULL) is NULL, LEN(blob) is its byte count, and a number is measured
 * through its text form (LEN(123) = 3), like Access's Len().
 */
#include <sqlite3ext.h>

SQLITE_EXTENSION_INIT1

#include <stddef.h>

static sqlite3_int64 utf8_character_count(const unsigned char* text, int bytes) {
    sqlite3_int64 count = 0;
    for (int i = 0; i < bytes; ++i) {
        /* Continuation bytes (10xxxxxx) belong to the character before them. */
        if ((text[i] & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

static void len_function(sqlite3_context* context, int argc, sqlite3_value** argv) {
    (void)argc;
    sqlite3_value* value = argv[0];
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        sqlite3_result_null(context);
        return;
    case SQLITE_BLOB:
        sqlite3_result_int64(context, sqlite3_value_bytes(value));
        return;
    default: {
        /* sqlite3_value_text must come before sqlite3_value_bytes: the text
           conversion of a number changes what bytes reports. */
        const unsigned char* text = sqlite3_value_text(value);
        if (text == NULL) {
            sqlite3_result_error_nomem(context);
            return;
        }
        sqlite3_result_int64(context, utf8_character_count(text, sqlite3_value_bytes(value)));
        return;
    }
    }
}

#ifdef _WIN32
#define ESG_LEN_EXPORT __declspec(dllexport)
#else
#define ESG_LEN_EXPORT __attribute__((visibility("default")))
#endif

ESG_LEN_EXPORT int sqlite3_extension_init(sqlite3* db, char** error_message,
                                          const sqlite3_api_routines* api) {
    (void)error_message;
    SQLITE_EXTENSION_INIT2(api);
    return sqlite3_create_function_v2(db, "LEN", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                      NULL, len_function, NULL, NULL, NULL);
}

/* SQLite derives this name from "libesg_sqlite_len.so" when a caller names no
   entry point and the generic one is missing; exporting both keeps the library
   loadable under either convention. */
ESG_LEN_EXPORT int sqlite3_esgsqlitelen_init(sqlite3* db, char** error_message,
                                             const sqlite3_api_routines* api) {
    return sqlite3_extension_init(db, error_message, api);
}
