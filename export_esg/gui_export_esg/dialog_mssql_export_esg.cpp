/*
 * A dialog that edits one SQL Server connection setting, a DbConfig. The constructor lists the
 * installed drivers, shows a default DbConfig and wires the checkboxes and radios so that only the
 * controls that apply are enabled. show_source puts a DbConfig into the widgets and decrypts its
 * password; readDialog builds a new DbConfig from them and encrypts it. slotScan connects with the
 * typed settings, reads the server's database names into the database combo and keeps the text the
 * user typed.
 */
#include "export_esg/gui_export_esg/dialog_mssql_export_esg.h"

#include "export_esg/db_config.h"
#include "export_esg/gui_export_esg/source_choosers.h"
#include "tarvodbc/column_visitors.h"
#include "tarvodbc/connection.h"
#include "tarvodbc/environment.h"
#include "tarvodbc/statement.h"
#include "ui_dialog_mssql_export_esg.h"
#include "utils1/errors/error_text.h"
#include "utils1/errors/exception_base.h"
#include "utils1/secrets/secret_store.h"
#include "utils1/widgets/user_prompts.h"
#include "utils1/widgets/wait_cursor_guard.h"

#include <QCoreApplication>

#include <string>
#include <vector>

namespace export_esg {

namespace {

// The databases a server holds besides its own system databases, in the order it lists them.
std::vector<std::string> scan_databases(const DbConfig& db) {
    // Opens its own connection for this scan from the config's connection string and releases it
    // before returning.
    auto connection = tarvodbc::Connection::create();
    connect_first(*connection, db.conn_str());
    auto statement = tarvodbc::Statement::create(connection);
    // Fails with the given message if the query returns other than one column.
    const auto column = execute_single_column(
        *statement, "SELECT name FROM sys.databases WHERE name NOT IN ('master', 'tempdb', 'model', 'msdb')",
        QCoreApplication::translate(
            "export_esg", "Was not able to query sys.databases table (wrong number of returned columns)"));
    statement->bind(4096);
    std::vector<std::string> names;
    // Reads the result in blocks: each fetch gives rows_fetched rows, which the visitor copies
    // into a block of that size before it is appended.
    while (statement->fetch()) {
        std::vector<std::string> block(statement->rows_fetched());
        tarvodbc::ColumnVisitor_CopyStrings visitor(block.data(), block.size());
        column->visit(visitor);
        names.insert(names.end(), block.begin(), block.end());
    }
    // Releases the statement before the connection it was created on.
    statement->reset();
    statement->retire();
    connection->disconnect();
    connection->retire();
    return names;
}

// An empty stored password stays empty and is never passed to decrypt_string.
std::string plain_password(const std::string& protected_text) {
    if (protected_text.empty())
        return {};
    return utils::decrypt_string(protected_text, utils::built_in_pass_phrase);
}

} // namespace

Dialog_MSSQL_ExportEsg::Dialog_MSSQL_ExportEsg(QWidget* parent)
    : QDialog(parent), form_(std::make_unique<Ui::Dialog_MSSQL_ExportEsg>()) {
    form_->setupUi(this);
    // Overrides the size from the form.
    resize(453, 459);
    connect(form_->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(form_->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected before show_source, so its setChecked calls already enable the matching login
    // frame.
    connect(form_->radioWindowAuth, &QRadioButton::toggled, form_->frameWinAuth, &QWidget::setEnabled);
    connect(form_->radioUserPass, &QRadioButton::toggled, form_->frameUserPass, &QWidget::setEnabled);

    list_drivers();
    // The version is kept as item data; show_source finds the item with findData and readDialog
    // reads the data back.
    for (const KnownDriver& choice : minimum_driver_choices)
        form_->comboMinimumDriverVersion->addItem(QString::fromUtf8(choice.name), choice.version);
    // The default config has no username, so Windows authentication starts selected.
    show_source(DbConfig{});

    // Called once by hand because show_source set the boxes before these connections exist.
    slotRefreshLabels();
    connect(form_->checkMinimumDriverVersion, &QCheckBox::toggled, this,
            &Dialog_MSSQL_ExportEsg::slotRefreshLabels);
    connect(form_->checkSpecifyDriver, &QCheckBox::toggled, this, &Dialog_MSSQL_ExportEsg::slotRefreshLabels);
    connect(form_->radioEncryptStrict, &QRadioButton::toggled, this,
            &Dialog_MSSQL_ExportEsg::slotRefreshLabels);
    connect(form_->buttonScan, &QPushButton::clicked, this, &Dialog_MSSQL_ExportEsg::slotScan);
}

Dialog_MSSQL_ExportEsg::~Dialog_MSSQL_ExportEsg() = default;

// Listing drivers can take a while on a machine with many of them; a failure still leaves the
// dialog usable with a typed driver name.
void Dialog_MSSQL_ExportEsg::list_drivers() {
    const QString action = QCoreApplication::translate("export_esg", "Scan drivers");
    try {
        utils::WaitCursorGuard wait;
        for (const tarvodbc::DriverInfo& driver : tarvodbc::list_drivers())
            form_->comboSpecifyDriver->addItem(QString::fromStdString(driver.description));
    } catch (...) {
        utils::error_box(this, action,
                         utils::error_detail(std::current_exception(), utils::ErrorDetailForm::MessageBox));
    }
}

void Dialog_MSSQL_ExportEsg::show_source(const DbConfig& db) {
    form_->lineServer->setText(QString::fromStdString(db.server));
    form_->comboDatabase->setEditText(QString::fromStdString(db.database));
    form_->lineUsername->setText(QString::fromStdString(db.username));
    form_->linePassword->setText(QString::fromStdString(plain_password(db.password)));
    // The login choice is not stored itself; a stored username is what selects user and password
    // login.
    if (db.username.empty())
        form_->radioWindowAuth->setChecked(true);
    else
        form_->radioUserPass->setChecked(true);
    form_->radioEncryptStrict->setChecked(db.encrypt == EncryptMode::Strict);
    form_->radioEncryptYes->setChecked(db.encrypt == EncryptMode::Yes);
    form_->radioEncryptNo->setChecked(db.encrypt == EncryptMode::No);
    form_->radioTrustServerCertificateYes->setChecked(db.trust_server_certificate == TrustMode::Yes);
    form_->radioTrustServerCertificateNo->setChecked(db.trust_server_certificate == TrustMode::No);
    form_->checkSpecifyDriver->setChecked(db.specify_driver);
    form_->comboSpecifyDriver->setEditText(QString::fromStdString(db.specify_driver_string));
    form_->checkMinimumDriverVersion->setChecked(db.enforce_minimum_driver_version);
    // An unlisted version leaves the combo at the item it already shows.
    const int index = form_->comboMinimumDriverVersion->findData(db.minimum_driver_version);
    if (index >= 0)
        form_->comboMinimumDriverVersion->setCurrentIndex(index);
}

void Dialog_MSSQL_ExportEsg::slotRefreshLabels() {
    const bool specify = form_->checkSpecifyDriver->isChecked();
    // A named driver makes the minimum-version check meaningless, so both of its controls are
    // disabled; strict encryption disables the trust-certificate choice.
    form_->checkMinimumDriverVersion->setEnabled(!specify);
    form_->comboMinimumDriverVersion->setEnabled(!specify && form_->checkMinimumDriverVersion->isChecked());
    form_->comboSpecifyDriver->setEnabled(specify);
    form_->frameTrustServerCertificate->setEnabled(!form_->radioEncryptStrict->isChecked());
}

void Dialog_MSSQL_ExportEsg::readDialog(DbConfig& db) const {
    // Starts from defaults, so with Windows authentication username and password stay empty.
    db = DbConfig{};
    db.server = form_->lineServer->text().toStdString();
    db.database = form_->comboDatabase->currentText().toStdString();
    // A login typed before switching to Windows authentication is not the user's choice any more:
    // stored, it would be sent instead of the integrated login.
    if (form_->radioUserPass->isChecked()) {
        db.username = form_->lineUsername->text().toStdString();
        std::string plain = form_->linePassword->text().toStdString();
        db.password = utils::encrypt_string(plain, utils::built_in_pass_phrase);
    }
    // Strict is chosen whenever neither Yes nor No is checked.
    if (form_->radioEncryptYes->isChecked())
        db.encrypt = EncryptMode::Yes;
    else if (form_->radioEncryptNo->isChecked())
        db.encrypt = EncryptMode::No;
    else
        db.encrypt = EncryptMode::Strict;
    db.trust_server_certificate =
        form_->radioTrustServerCertificateYes->isChecked() ? TrustMode::Yes : TrustMode::No;
    db.specify_driver = form_->checkSpecifyDriver->isChecked();
    db.specify_driver_string = form_->comboSpecifyDriver->currentText().toStdString();
    db.enforce_minimum_driver_version = form_->checkMinimumDriverVersion->isChecked();
    // Falls back to 18 when no item is selected or its data is not an integer.
    db.minimum_driver_version = 18;
    if (form_->comboMinimumDriverVersion->currentIndex() >= 0) {
        bool converts = false;
        const int version = form_->comboMinimumDriverVersion->currentData().toInt(&converts);
        if (converts)
            db.minimum_driver_version = version;
    }
}

void Dialog_MSSQL_ExportEsg::slotScan() {
    const QString action = QCoreApplication::translate("export_esg", "Scan Server for Databases");
    try {
        utils::WaitCursorGuard wait;
        DbConfig db;
        readDialog(db);
        // Connects to master instead of the typed database, which may be empty or not exist yet.
        db.database = "master";
        const std::vector<std::string> names = scan_databases(db);
        // clear() also wipes the edit text, so the user's entry is saved and put back.
        const QString typed = form_->comboDatabase->currentText();
        form_->comboDatabase->clear();
        for (const std::string& name : names)
            form_->comboDatabase->addItem(QString::fromStdString(name));
        form_->comboDatabase->setEditText(typed);
        // Restores the normal cursor before the modal message box waits for the user.
        wait.release();
        utils::UserPrompts::message_box(
            this,
            {QMessageBox::Information, QCoreApplication::translate("export_esg", "Configure ODBC"),
             QCoreApplication::translate(
                 "export_esg",
                 "Success!\nFound %1 databases on server.\n(They have been loaded in the Database Name list)")
                 .arg(names.size()),
             QMessageBox::Ok, QMessageBox::Ok});
    } catch (...) {
        // A failure in reading the dialog, connecting or querying ends here; when it happens
        // before clear(), the combo's items stay as they were.
        utils::error_box(this, action,
                         utils::error_detail(std::current_exception(), utils::ErrorDetailForm::MessageBox));
    }
}

} // namespace export_esg
