#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class Dialog_MSSQL_ExportEsg;
}

namespace export_esg {

class DbConfig;

// Asks for an MS SQL Server source. It always starts from a new source's defaults, and keeps what
// the user typed for as long as it lives, so that a failed test can send the user back to it.
class Dialog_MSSQL_ExportEsg : public QDialog {
    Q_OBJECT

public:
    explicit Dialog_MSSQL_ExportEsg(QWidget* parent);
    ~Dialog_MSSQL_ExportEsg() override;

    Ui::Dialog_MSSQL_ExportEsg& form() { return *form_; }

    // Replaces db with the defaults and the dialog's entries; the password is stored protected.
    void readDialog(DbConfig& db) const;

public slots:
    void slotRefreshLabels();
    void slotScan();

private:
    void list_drivers();
    void show_source(const DbConfig& db);

    std::unique_ptr<Ui::Dialog_MSSQL_ExportEsg> form_;
};

} // namespace export_esg
