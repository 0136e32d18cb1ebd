/*
 * Builds the moment tensor of one event from its three eigenvalues and three eigenvectors, and
 * collects those twelve inputs column by column from fetched result blocks. The visitor is told
 * which component it fills with set_component; then each double or float column is read row by row
 * into the shared table, and a row with a missing value is marked invalid and skipped for the
 * remaining components.
 */
#include "export_esg/moment_tensor.h"

#include "tarvodbc/row_readers.h"

#include <boost/numeric/ublas/matrix.hpp>

#include <stdexcept>

namespace export_esg {

namespace ublas = boost::numeric::ublas;

MomentTensor moment_tensor(std::span<const double, tensor_input_count> inputs) {
    // Fixed-size matrices: this runs once per exported row and must not allocate.
    using Matrix3 = ublas::c_matrix<double, 3, 3>;
    // Off-diagonal entries must be zero, since only the diagonal is filled below.
    Matrix3 d = ublas::zero_matrix<double>(3, 3);
    Matrix3 v;
    for (std::size_t i = 0; i < 3; ++i) {
        d(i, i) = inputs[i];
        // Row i of v is eigenvector i: inputs 3 to 5 are e1, 6 to 8 are e2, 9 to 11 are e3.
        for (std::size_t j = 0; j < 3; ++j)
            v(i, j) = inputs[3 + 3 * i + j];
    }
    // The full products in this order, so that the rounding matches what the file has always held.
    Matrix3 dv;
    ublas::noalias(dv) = ublas::prod(d, v);
    Matrix3 m;
    ublas::noalias(m) = ublas::prod(ublas::trans(v), dv);
    // m is symmetric, so the upper triangle carries all of it.
    return MomentTensor{m(0, 0), m(0, 1), m(0, 2), m(1, 1), m(1, 2), m(2, 2)};
}

namespace detail {

template <typename T>
void ColumnVisitor_Calculate_MT_From_Eigens::collect(const tarvodbc::ColumnDescription& d, const T* v,
                                                     const SQLLEN* ind) {
    // A component outside 0 to 11 would index past the twelve inputs of a row.
    if (component_ < 0 || component_ >= static_cast<int>(tensor_input_count))
        throw std::logic_error("REPORT TO PROGRAMMER: tensor input column visited without a component");
    const auto component = static_cast<std::size_t>(component_);
    for (std::size_t row = 0; row < row_count_; ++row) {
        // A row already invalid stays so and is not read again.
        if (invalid_.test(row))
            continue;
        if (const auto value = tarvodbc::read_fixed(d, v, ind, row))
            rows_[row][component] = static_cast<double>(*value);
        else
            invalid_.set(row);
    }
}

void ColumnVisitor_Calculate_MT_From_Eigens::visit_double(const tarvodbc::ColumnDescription& d,
                                                          const double* v, const SQLLEN* ind) {
    collect(d, v, ind);
}

void ColumnVisitor_Calculate_MT_From_Eigens::visit_float(const tarvodbc::ColumnDescription& d, const float* v,
                                                         const SQLLEN* ind) {
    collect(d, v, ind);
}

} // namespace detail

} // namespace export_esg
