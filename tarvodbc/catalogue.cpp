#include "tarvodbc/catalogue.h"

#include "tarvodbc/odbc_errors.h"
#include "tarvodbc/process_result.h"

#include <sqlext.h>

#include <algorithm>
#include <array>

namespace tarvodbc {

namespace {

// The statement handle of one catalogue call, freed whatever happens.
class CatalogueHandle {
public:
    explicit CatalogueHandle(SQLHDBC connection) {
        TARVODBC_process_result(SQLAllocHandle(SQL_HANDLE_STMT, connection, &handle_),
                                "SQLAllocHandle(SQL_HANDLE_STMT)", SQL_HANDLE_DBC, connection);
    }
    ~CatalogueHandle() {
        if (handle_ != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, handle_);
    }
    CatalogueHandle(const CatalogueHandle&) = delete;
    CatalogueHandle& operator=(const CatalogueHandle&) = delete;
    SQLHSTMT get() const { return handle_; }

private:
    SQLHSTMT handle_ = SQL_NULL_HSTMT;
};

// Column 6 of the SQLStatistics result.
constexpr SQLUSMALLINT index_name_column = 6;

} // namespace

std::vector<std::string> index_names(Connection& connection, const std::string& table) {
    CatalogueHandle statement(connection.handle());
    std::string table_name = table;
    TARVODBC_process_result(SQLStatistics(statement.get(), nullptr, 0, nullptr, 0,
                                          reinterpret_cast<SQLCHAR*>(table_name.data()), SQL_NTS,
                                          SQL_INDEX_ALL, SQL_QUICK),
                            "SQLStatistics", SQL_HANDLE_STMT, statement.get());
    std::vector<std::string> names;
    for (;;) {
        const SQLRETURN rc = SQLFetch(statement.get());
        if (rc == SQL_NO_DATA)
            break;
        TARVODBC_process_result(rc, "SQLFetch", SQL_HANDLE_STMT, statement.get());
        // Index names are short; a longer one arrives cut at the buffer, which cannot make it equal to
        // a shorter name that is looked for.
        std::array<char, 512> buffer{};
        SQLLEN indicator = 0;
        const SQLRETURN got = SQLGetData(statement.get(), index_name_column, SQL_C_CHAR, buffer.data(),
                                         static_cast<SQLLEN>(buffer.size()), &indicator);
        if (got == SQL_NO_DATA || indicator == SQL_NULL_DATA)
            continue; // the table's own statistics row has no index name
        if (got != SQL_SUCCESS && got != SQL_SUCCESS_WITH_INFO)
            TARVODBC_process_result(got, "SQLGetData", SQL_HANDLE_STMT, statement.get());
        const std::size_t length =
            indicator >= 0 ? std::min<std::size_t>(static_cast<std::size_t>(indicator), buffer.size() - 1)
                           : std::char_traits<char>::length(buffer.data());
        std::string name(buffer.data(), length);
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    return names;
}

} // namespace tarvodbc
