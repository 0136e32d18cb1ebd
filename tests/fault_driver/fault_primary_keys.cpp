// Compiled twice: the driver manager reports SQLPrimaryKeys as supported exactly when the driver exports it,
// whatever the driver answers to SQLGetFunctions, so one build has the entry point and one does not.
#include "tests/fault_driver/fault_common.hpp"

namespace kavel_fault {

bool primary_keys_exported() {
#ifdef KAVEL_FAULT_PRIMARY_KEYS
    return true;
#else
    return false;
#endif
}

} // namespace kavel_fault

#ifdef KAVEL_FAULT_PRIMARY_KEYS
using namespace kavel_fault;

// The standard columns of the primary-key result, with no rows.
extern "C" KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLPrimaryKeysW(SQLHSTMT handle, SQLWCHAR* catalog,
                                                                SQLSMALLINT catalog_len, SQLWCHAR* schema,
                                                                SQLSMALLINT schema_len, SQLWCHAR* table,
                                                                SQLSMALLINT table_len) {
    (void)catalog;
    (void)catalog_len;
    (void)schema;
    (void)schema_len;
    trace("SQLPrimaryKeysW(%s)", from_wide(table, table_len).c_str());
    return run_catalog_query(handle, "SQLPrimaryKeysW",
                             "Col1=TABLE_CAT:WVARCHAR:128;Col2=TABLE_SCHEM:WVARCHAR:128;"
                             "Col3=TABLE_NAME:WVARCHAR:128:0:0;Col4=COLUMN_NAME:WVARCHAR:128:0:0;"
                             "Col5=KEY_SEQ:SMALLINT:5:0:0;Col6=PK_NAME:WVARCHAR:128;Rows=0;Cols=6");
}
#endif
