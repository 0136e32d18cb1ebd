#pragma once

#include "utils1/base/platform.h"

#include <QDialog>

#include <string>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace utils::platform {

// The data-source dialog for driver managers that bring none: the user picks a data source or a
// driver, adds keywords, and OK connects without any further prompt. A failed connect is shown and
// the dialog stays open; only a connect that worked, or Cancel, ends it.
class DataSourceDialog : public QDialog {
    Q_OBJECT

public:
    DataSourceDialog(QWidget* parent, ConnectWithoutPrompt try_connect);

    // The connection string the entries describe, as it is handed to the driver.
    std::string connection_string() const;
    // The driver's completed string once OK connected.
    const std::string& completed() const { return completed_; }

public slots:
    void slotAddKeyword();
    void slotRemoveKeyword();
    void slotRefreshLabels();
    void accept() override;

private:
    void list_sources();

    ConnectWithoutPrompt try_connect_;
    std::string completed_;
    QRadioButton* radio_data_source_;
    QRadioButton* radio_driver_;
    QTableWidget* table_data_sources_;
    QComboBox* combo_driver_;
    QLineEdit* line_user_;
    QLineEdit* line_password_;
    QTableWidget* table_keywords_;
};

} // namespace utils::platform
