/*
 * Lets the user pick an ODBC data source from a table or a driver from a combo box, add a user, a
 * password and further keyword rows, and connects with the connection string built from them. The
 * constructor fills both lists, checks the fitting radio button and sets which list is enabled.
 * accept builds the string, hands it to try_connect_ and closes the dialog only when that call
 * returns, keeping the driver's completed string. A thrown error is shown and the dialog stays
 * open.
 */
#include "utils1/base/data_source_dialog.h"

#include "tarvodbc/connection_string.h"
#include "tarvodbc/environment.h"
#include "utils1/errors/error_text.h"
#include "utils1/widgets/user_prompts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <odbcinst.h>

#include <sodium.h>

#include <array>

namespace utils::platform {

namespace {

// Reads the Description key from the source's section in odbc.ini. The empty default and the
// zeroed buffer give an empty text when there is none.
QString data_source_description(const std::string& name) {
    std::array<char, 1024> text{};
    SQLGetPrivateProfileString(name.c_str(), "Description", "", text.data(), static_cast<int>(text.size()),
                               "odbc.ini");
    return QString::fromUtf8(text.data());
}

// Gives an empty string for a cell without an item, such as a keyword row that was just added and
// not yet typed into.
QString text_of(const QTableWidget& table, int row, int column) {
    const QTableWidgetItem* item = table.item(row, column);
    return item != nullptr ? item->text().trimmed() : QString();
}

} // namespace

DataSourceDialog::DataSourceDialog(QWidget* parent, ConnectWithoutPrompt try_connect)
    : QDialog(parent), try_connect_(std::move(try_connect)),
      radio_data_source_(new QRadioButton(QCoreApplication::translate("utils", "Data source"))),
      radio_driver_(new QRadioButton(QCoreApplication::translate("utils", "Driver"))),
      table_data_sources_(new QTableWidget(0, 3)), combo_driver_(new QComboBox), line_user_(new QLineEdit),
      line_password_(new QLineEdit), table_keywords_(new QTableWidget(0, 2)) {
    setObjectName(QStringLiteral("DataSourceDialog"));
    setWindowTitle(QCoreApplication::translate("utils", "Select Data Source"));
    resize(560, 520);
    radio_data_source_->setObjectName(QStringLiteral("radioDataSource"));
    radio_driver_->setObjectName(QStringLiteral("radioDriver"));
    table_data_sources_->setObjectName(QStringLiteral("tableDataSources"));
    combo_driver_->setObjectName(QStringLiteral("comboDriver"));
    line_user_->setObjectName(QStringLiteral("lineUser"));
    line_password_->setObjectName(QStringLiteral("linePassword"));
    line_password_->setEchoMode(QLineEdit::Password);
    table_keywords_->setObjectName(QStringLiteral("tableKeywords"));

    table_data_sources_->setHorizontalHeaderLabels({QCoreApplication::translate("utils", "Name"),
                                                    QCoreApplication::translate("utils", "Driver"),
                                                    QCoreApplication::translate("utils", "Description")});
    table_data_sources_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_data_sources_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_data_sources_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_data_sources_->horizontalHeader()->setStretchLastSection(true);
    table_data_sources_->verticalHeader()->hide();
    table_keywords_->setHorizontalHeaderLabels(
        {QCoreApplication::translate("utils", "Keyword"), QCoreApplication::translate("utils", "Value")});
    table_keywords_->horizontalHeader()->setStretchLastSection(true);
    table_keywords_->verticalHeader()->hide();

    auto* add = new QPushButton(QCoreApplication::translate("utils", "Add Keyword"));
    add->setObjectName(QStringLiteral("buttonAddKeyword"));
    auto* remove = new QPushButton(QCoreApplication::translate("utils", "Remove Keyword"));
    remove->setObjectName(QStringLiteral("buttonRemoveKeyword"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("buttonBox"));

    // Installing the layout on the dialog makes each widget added below a child of the dialog,
    // which then deletes them. The parentless widgets from the initialiser list rely on this.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(radio_data_source_);
    layout->addWidget(table_data_sources_, 2);
    auto* driver_row = new QHBoxLayout;
    driver_row->addWidget(radio_driver_);
    driver_row->addWidget(combo_driver_, 1);
    layout->addLayout(driver_row);
    auto* login = new QFormLayout;
    login->addRow(QCoreApplication::translate("utils", "User ID:"), line_user_);
    login->addRow(QCoreApplication::translate("utils", "Password:"), line_password_);
    layout->addLayout(login);
    layout->addWidget(new QLabel(QCoreApplication::translate("utils", "Other keywords:")));
    layout->addWidget(table_keywords_, 1);
    auto* keyword_buttons = new QHBoxLayout;
    keyword_buttons->addWidget(add);
    keyword_buttons->addWidget(remove);
    keyword_buttons->addStretch();
    layout->addLayout(keyword_buttons);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &DataSourceDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &DataSourceDialog::slotAddKeyword);
    connect(remove, &QPushButton::clicked, this, &DataSourceDialog::slotRemoveKeyword);
    // Watching one radio button is enough: the two are auto-exclusive siblings, so a change to
    // either one toggles this one.
    connect(radio_data_source_, &QRadioButton::toggled, this, &DataSourceDialog::slotRefreshLabels);

    list_sources();
    radio_data_source_->setChecked(table_data_sources_->rowCount() > 0);
    radio_driver_->setChecked(table_data_sources_->rowCount() == 0);
    if (table_data_sources_->rowCount() > 0)
        table_data_sources_->selectRow(0);
    // Called directly because toggled fires only on a change. With no sources listed, the
    // data-source radio stays unchecked and emits nothing, so without this call the table would
    // stay enabled.
    slotRefreshLabels();
}

void DataSourceDialog::list_sources() {
    // One try covers both lists. A failure while listing data sources keeps the rows added so far,
    // skips the driver list and shows the error in a message box instead of letting it leave the
    // constructor.
    try {
        for (const tarvodbc::DataSourceInfo& source : tarvodbc::list_data_sources()) {
            const int row = table_data_sources_->rowCount();
            table_data_sources_->insertRow(row);
            table_data_sources_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(source.name)));
            table_data_sources_->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(source.driver)));
            table_data_sources_->setItem(row, 2, new QTableWidgetItem(data_source_description(source.name)));
        }
        for (const tarvodbc::DriverInfo& driver : tarvodbc::list_drivers())
            combo_driver_->addItem(QString::fromStdString(driver.description));
    } catch (...) {
        error_box(this, QCoreApplication::translate("utils", "List data sources"),
                  error_detail(std::current_exception(), ErrorDetailForm::MessageBox));
    }
}

void DataSourceDialog::slotRefreshLabels() {
    table_data_sources_->setEnabled(radio_data_source_->isChecked());
    combo_driver_->setEnabled(!radio_data_source_->isChecked());
}

void DataSourceDialog::slotAddKeyword() {
    // The new row has no items yet. Making it current lets Remove Keyword delete it, and while it
    // stays empty, text_of reads an empty keyword, which connection_string skips.
    const int row = table_keywords_->rowCount();
    table_keywords_->insertRow(row);
    table_keywords_->setCurrentCell(row, 0);
    table_keywords_->editItem(table_keywords_->item(row, 0));
}

void DataSourceDialog::slotRemoveKeyword() {
    const int row = table_keywords_->currentRow();
    if (row >= 0)
        table_keywords_->removeRow(row);
}

// For example, data source Sales selected, user ann, an empty password and a keyword row Port with
// 5432 give "DSN=" + connection_string_value("Sales") + ";UID=" + connection_string_value("ann") +
// ";Port=" + connection_string_value("5432") + ";". Empty fields add nothing, so with no selection
// and no entries the result is an empty string.
std::string DataSourceDialog::connection_string() const {
    std::string text;
    if (radio_data_source_->isChecked()) {
        const int row = table_data_sources_->currentRow();
        if (row >= 0)
            text = "DSN=" +
                   tarvodbc::connection_string_value(text_of(*table_data_sources_, row, 0).toStdString()) +
                   ";";
    } else if (!combo_driver_->currentText().isEmpty()) {
        // The driver name goes between braces exactly as the combo box shows it, without passing
        // through connection_string_value.
        text = "Driver={" + combo_driver_->currentText().toStdString() + "};";
    }
    if (!line_user_->text().isEmpty())
        text += "UID=" + tarvodbc::connection_string_value(line_user_->text().toStdString()) + ";";
    if (!line_password_->text().isEmpty())
        text += "PWD=" + tarvodbc::connection_string_value(line_password_->text().toStdString()) + ";";
    for (int row = 0; row < table_keywords_->rowCount(); ++row) {
        const QString keyword = text_of(*table_keywords_, row, 0);
        if (!keyword.isEmpty())
            text += keyword.toStdString() + "=" +
                    tarvodbc::connection_string_value(text_of(*table_keywords_, row, 1).toStdString()) + ";";
    }
    return text;
}

void DataSourceDialog::accept() {
    std::string text = connection_string();
    try {
        // completed_ changes only when try_connect_ returns; if it throws, the earlier value
        // stays.
        completed_ = try_connect_(text);
    } catch (...) {
        // The string may hold PWD, so sodium_memzero wipes it on this failure path, as on the
        // success path below, before the error box is shown.
        sodium_memzero(text.data(), text.size());
        error_box(this, QCoreApplication::translate("utils", "Connect"),
                  error_detail(std::current_exception(), ErrorDetailForm::MessageBox));
        // Returning without QDialog::accept keeps the dialog open, so the user can change the
        // entries and try again.
        return;
    }
    sodium_memzero(text.data(), text.size());
    QDialog::accept();
}

} // namespace utils::platform
