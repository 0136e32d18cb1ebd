#pragma once

#include "tarvodbc/column_visitors.h"

#include <boost/dynamic_bitset.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace export_esg {

// The upper triangle of the symmetric moment tensor.
struct MomentTensor {
    double xx = 0;
    double xy = 0;
    double xz = 0;
    double yy = 0;
    double yz = 0;
    double zz = 0;

    bool operator==(const MomentTensor&) const = default;
};

// The tensor inputs of one event in result order: Ev1, Ev2, Ev3, e1x, e1y, e1z, e2x, ..., e3z.
using TensorInputs = std::array<double, 12>;
inline constexpr std::size_t tensor_input_count = std::tuple_size_v<TensorInputs>;

// M = Vᵀ · (D · V) with the eigenvectors as the rows of V and D = diag(Ev1, Ev2, Ev3), that is
// Σ λi ei eiᵀ. The eigenvectors are used as stored, without normalising them.
MomentTensor moment_tensor(std::span<const double, tensor_input_count> inputs);

using TensorInputTable = std::vector<TensorInputs>;
using InvalidRows = boost::dynamic_bitset<std::uint32_t>;

namespace detail {

// Collects one tensor input column of a fetched block into the table, component by component.
// A NULL marks its row invalid; later components of an invalid row are not read.
class ColumnVisitor_Calculate_MT_From_Eigens : public tarvodbc::ColumnVisitor_NothingSupported {
public:
    // rows and invalid must hold at least row_count entries.
    ColumnVisitor_Calculate_MT_From_Eigens(TensorInputTable& rows, InvalidRows& invalid,
                                           std::size_t row_count)
        : rows_(rows), invalid_(invalid), row_count_(row_count) {}

    // 0 to 11 while a column is collected, -1 when idle.
    void set_component(int component) { component_ = component; }
    int component() const { return component_; }

    void visit_double(const tarvodbc::ColumnDescription& d, const double* v, const SQLLEN* ind) override;
    void visit_float(const tarvodbc::ColumnDescription& d, const float* v, const SQLLEN* ind) override;

private:
    template <typename T> void collect(const tarvodbc::ColumnDescription& d, const T* v, const SQLLEN* ind);

    TensorInputTable& rows_;
    InvalidRows& invalid_;
    std::size_t row_count_;
    int component_ = -1;
};

} // namespace detail

} // namespace export_esg
