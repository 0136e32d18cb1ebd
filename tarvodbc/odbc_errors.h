#pragma once

#include <sql.h>

#include <string>
#include <vector>

namespace tarvodbc {

// Root of everything the ODBC layer throws. Deliberately not a std::exception: callers must catch
// it on purpose and show message(), whose layout other code searches ("HY000:-1811").
class TarvOdbcError {
public:
    virtual ~TarvOdbcError() = default;
    virtual std::string message() const = 0;
};

// A failure without driver diagnostics.
class LibraryError : public TarvOdbcError {
public:
    explicit LibraryError(std::string text) : text_(std::move(text)) {}
    std::string message() const override { return text_; }

private:
    std::string text_;
};

// A state or driver behaviour that must never happen; reported rather than continued with.
class LibraryBug : public LibraryError {
public:
    using LibraryError::LibraryError;
};

// A column visitor met a column type it cannot convert.
class LibraryError_FormatVisit : public LibraryError {
public:
    using LibraryError::LibraryError;
};

struct DiagnosticRecord {
    std::string state;
    SQLINTEGER native_error = 0;
    std::string message;
};

struct DriverDiagnostics {
    std::string context;
    std::vector<DiagnosticRecord> records;
};

class DriverError : public TarvOdbcError {
public:
    DriverError(int return_code, DriverDiagnostics diagnostics)
        : DriverError("Driver Error", return_code, std::move(diagnostics)) {}

    std::string message() const override;
    const std::string& kind() const { return kind_; }
    int return_code() const { return return_code_; }
    const DriverDiagnostics& diagnostics() const { return diagnostics_; }

protected:
    DriverError(std::string kind, int return_code, DriverDiagnostics diagnostics)
        : kind_(std::move(kind)), return_code_(return_code), diagnostics_(std::move(diagnostics)) {}

private:
    std::string kind_;
    int return_code_;
    DriverDiagnostics diagnostics_;
};

// SQL_ERROR whose only record is IM001: the driver does not implement the function.
class DriverError_Unsupported : public DriverError {
public:
    DriverError_Unsupported(int return_code, DriverDiagnostics diagnostics)
        : DriverError("Unsupported", return_code, std::move(diagnostics)) {}
};

// The driver returned a code that the call may not return.
class DriverBug : public DriverError {
public:
    DriverBug(int return_code, DriverDiagnostics diagnostics)
        : DriverError("Driver Bug", return_code, std::move(diagnostics)) {}
};

// Thrown and caught inside result description only, to switch to the workaround for drivers
// whose SQLDescribeColW misreports name lengths.
class DetectedDescribeColBug {};

} // namespace tarvodbc
