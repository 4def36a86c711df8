/*
 * Settings page for taxes: a pair of radio buttons chooses whether the online store or the program
 * processes taxes, and only the second choice enables an editable table of the program's tax rows.
 * Below the table are the number format and the seller shown on tax invoices. reload fills every
 * box through SettingsService, and each Update button runs SettingsService's static check before
 * anything is written. The tax model is created on first need by openTaxTable and is then shared
 * by add, save and delete and by the pending-edit methods a caller uses before leaving the page.
 * Failures arrive as Error exceptions and are shown through the Prompter.
 */
#include "settings/taxespage.h"

#include "common/error.h"
#include "config/datamodule.h"
#include "config/settingsservice.h"
#include "config/taxtable.h"
#include "widgets/checkboxdelegate.h"
#include "widgets/prompter.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace quillerby {

// Builds all widgets once; their values come only from reload. The tax grid starts disabled and is
// switched on by reload or setTaxProcessing when the program processes taxes.
TaxesPage::TaxesPage(DataModule& dm, Prompter& prompter, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_prompter(prompter) {
    auto* processing = new QGroupBox(tr("Tax Processing"), this);
    processing->setObjectName(QStringLiteral("RadioGroup1"));
    m_inStore = new QRadioButton(tr("Tax processing will be within the online store"), processing);
    m_inProgram = new QRadioButton(tr("Tax processing will be within the program here"), processing);
    auto* group = new QButtonGroup(this);
    // Id 1 stands for processing in the program; setTaxProcessing receives id == 1.
    group->addButton(m_inStore, 0);
    group->addButton(m_inProgram, 1);
    auto* processingLayout = new QVBoxLayout(processing);
    processingLayout->addWidget(m_inStore);
    processingLayout->addWidget(m_inProgram);
    // idClicked fires only for the user's clicks, so the setChecked calls in reload do not write
    // the setting back.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { setTaxProcessing(id == 1); });

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setEnabled(false);
    m_grid->setAlternatingRowColors(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    // The Compound and Shipping columns are drawn and edited through a check box instead of as
    // text.
    m_grid->setItemDelegateForColumn(TaxTableModel::Compound, new CheckBoxDelegate(m_grid));
    m_grid->setItemDelegateForColumn(TaxTableModel::Shipping, new CheckBoxDelegate(m_grid));

    auto* add = new QPushButton(tr("Add Tax"), this);
    add->setObjectName(QStringLiteral("Button9"));
    auto* save = new QPushButton(tr("Save"), this);
    save->setObjectName(QStringLiteral("Button10"));
    auto* remove = new QPushButton(tr("Delete Tax"), this);
    remove->setObjectName(QStringLiteral("Button8"));
    connect(add, &QPushButton::clicked, this, &TaxesPage::addTax);
    connect(save, &QPushButton::clicked, this, &TaxesPage::saveTax);
    connect(remove, &QPushButton::clicked, this, &TaxesPage::deleteTax);
    auto* taxButtons = new QHBoxLayout;
    taxButtons->addWidget(add);
    taxButtons->addWidget(save);
    taxButtons->addWidget(remove);
    taxButtons->addStretch();

    auto* format = new QGroupBox(tr("Number Format"), this);
    format->setObjectName(QStringLiteral("GroupBoxNumbers"));
    m_separator = new QLineEdit(format);
    m_separator->setObjectName(QStringLiteral("Edit1"));
    m_separator->setFixedWidth(40);
    m_digits = new QLineEdit(format);
    m_digits->setObjectName(QStringLiteral("Edit2"));
    m_digits->setFixedWidth(40);
    auto* update = new QPushButton(tr("Update"), format);
    update->setObjectName(QStringLiteral("Button3"));
    connect(update, &QPushButton::clicked, this, &TaxesPage::updateNumberFormat);
    auto* formatLayout = new QGridLayout(format);
    formatLayout->addWidget(new QLabel(tr("Thousands separator"), format), 0, 0);
    formatLayout->addWidget(m_separator, 0, 1);
    formatLayout->addWidget(new QLabel(tr("Number of digits after the decimal point:"), format), 1, 0);
    formatLayout->addWidget(m_digits, 1, 1);
    formatLayout->addWidget(update, 1, 2, Qt::AlignLeft);
    formatLayout->setColumnStretch(3, 1);

    auto* seller = new QGroupBox(tr("Seller on Tax Invoices"), this);
    seller->setObjectName(QStringLiteral("GroupBoxSeller"));
    m_sellerName = new QLineEdit(seller);
    m_sellerName->setObjectName(QStringLiteral("Edit3"));
    m_sellerNameArabic = new QLineEdit(seller);
    m_sellerNameArabic->setObjectName(QStringLiteral("Edit5"));
    m_sellerNameArabic->setLayoutDirection(Qt::RightToLeft);
    m_sellerNameArabic->setPlaceholderText(tr("Printed under the seller name; optional"));
    m_vatNumber = new QLineEdit(seller);
    m_vatNumber->setObjectName(QStringLiteral("Edit4"));
    // Twenty characters leave room for spaces around the fifteen digits; updateSeller's refusal
    // counts after trimming.
    m_vatNumber->setMaxLength(20);
    m_vatNumber->setPlaceholderText(tr("15 digits, e.g. 300000000000003"));
    auto* sellerUpdate = new QPushButton(tr("Update"), seller);
    sellerUpdate->setObjectName(QStringLiteral("Button11"));
    connect(sellerUpdate, &QPushButton::clicked, this, &TaxesPage::updateSeller);
    auto* sellerLayout = new QGridLayout(seller);
    sellerLayout->addWidget(new QLabel(tr("Seller name"), seller), 0, 0);
    sellerLayout->addWidget(m_sellerName, 0, 1, 1, 2);
    sellerLayout->addWidget(new QLabel(tr("Seller name in Arabic"), seller), 1, 0);
    sellerLayout->addWidget(m_sellerNameArabic, 1, 1, 1, 2);
    sellerLayout->addWidget(new QLabel(tr("VAT registration number"), seller), 2, 0);
    sellerLayout->addWidget(m_vatNumber, 2, 1);
    sellerLayout->addWidget(sellerUpdate, 2, 2, Qt::AlignLeft);
    sellerLayout->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(processing);
    layout->addWidget(m_grid, 1);
    layout->addLayout(taxButtons);
    layout->addWidget(format);
    layout->addWidget(seller);
}

TaxesPage::~TaxesPage() = default;

void TaxesPage::showError(const QString& text) {
    m_prompter.error(text, this);
}

// Creates the model on first use and wires it to the grid. Later calls reopen it only when no edit
// is pending, so a reopen never throws away a row being typed. Callers wrap this in try, so an
// Error from the model reaches their message.
void TaxesPage::openTaxTable() {
    if (!m_model) {
        m_model = new TaxTableModel(m_dm.local(), m_dm.catalogue(), this);
        m_model->open();
        m_grid->setModel(m_model);
        // The Id column stays in the model but is never shown.
        m_grid->hideColumn(TaxTableModel::Id);
        // The name takes what the yes/no and number columns leave (120 pixels at least).
        QHeaderView* header = m_grid->horizontalHeader();
        header->setMinimumSectionSize(60);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(TaxTableModel::Name, QHeaderView::Stretch);
        m_grid->setColumnWidth(TaxTableModel::Name, 120);
        // Leaving a row posts its pending edit, as moving through a table does.
        connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& current, const QModelIndex& previous) {
                    // Posts only when the user leaves one row for another. The first current row
                    // (previous invalid) posts nothing, and neither do moves between cells of one
                    // row. A failure is shown, but the selection has already moved.
                    if (previous.isValid() && current.row() != previous.row() && m_model->hasPendingEdit()) {
                        try {
                            m_model->post();
                        } catch (const Error& e) {
                            showError(e.message());
                        }
                    }
                });
    } else if (!m_model->hasPendingEdit()) {
        m_model->open();
    }
}

void TaxesPage::reload() {
    try {
        // The number format and the seller come from two separate reads; an Error from either
        // skips the rest, leaving the radio buttons as they were.
        const SettingsService::Values v = SettingsService(m_dm).read();
        m_separator->setText(v.thousands);
        m_digits->setText(v.digits);
        const SettingsService::Seller seller = SettingsService(m_dm).seller();
        m_sellerName->setText(seller.name);
        m_vatNumber->setText(seller.vatNumber);
        m_sellerNameArabic->setText(seller.arabicName);
        // Any value but "no", an empty one included, means the program processes taxes, so its
        // table is opened.
        if (v.programWillProcessTax != QLatin1String("no")) {
            m_inProgram->setChecked(true);
            // The model exists before the grid is enabled.
            openTaxTable();
            m_grid->setEnabled(true);
        } else {
            m_grid->setEnabled(false);
            m_inStore->setChecked(true);
        }
    } catch (const Error& e) {
        showError(e.message());
    }
}

// Reached from the radio group and callable from outside. Setting the matching radio first keeps
// the buttons in agreement on both paths.
void TaxesPage::setTaxProcessing(bool program) {
    (program ? m_inProgram : m_inStore)->setChecked(true);
    try {
        if (program) {
            m_grid->setEnabled(true);
            openTaxTable();
        } else {
            m_grid->setEnabled(false);
        }
        // Written last: an Error from opening the table skips the write, so the stored choice
        // stays unchanged.
        SettingsService(m_dm).setProgramProcessesTax(program);
    } catch (const Error& e) {
        showError(e.message());
    }
}

void TaxesPage::addTax() {
    try {
        openTaxTable();
        // Inserts at the current row, or at row 0 when there is no current cell. The row addRow
        // returns becomes current, and its Name cell opens for typing. For example, with row 3
        // current, addRow(3) is called and its returned row is focused.
        const int current = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0;
        const int row = m_model->addRow(current);
        m_grid->setCurrentIndex(m_model->index(row, TaxTableModel::Name));
        m_grid->edit(m_model->index(row, TaxTableModel::Name));
    } catch (const Error& e) {
        showError(e.message());
    }
}

void TaxesPage::saveTax() {
    // Before the table has ever been opened there is nothing to post.
    if (!m_model)
        return;
    try {
        m_grid->setFocus(); // commits a cell still being typed into
        m_model->post();
    } catch (const Error& e) {
        showError(e.message());
    }
}

void TaxesPage::deleteTax() {
    if (!m_model)
        return;
    // -1 stands for no current row.
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
    // An unsaved new row is dropped through cancel without asking; only stored rows need the Yes
    // answer.
    if (m_model->isNewRow(row)) {
        m_model->cancel();
        return;
    }
    if (row < 0)
        return;
    if (m_prompter.confirm(tr("Are you sure you want to delete?"), PromptButtons::YesNo, this) !=
        PromptAnswer::Yes)
        return;
    try {
        m_model->deleteRow(row);
    } catch (const Error& e) {
        showError(e.message());
    }
}

void TaxesPage::updateNumberFormat() {
    const QString separator = m_separator->text();
    const QString digits = m_digits->text();
    // Checked before anything is written; either refusal leaves the stored format unchanged.
    switch (SettingsService::checkNumberFormat(separator, digits)) {
    case SettingsService::FormatCheck::BadSeparator:
        m_prompter.error(tr("The thousands separator must be consistent with the global currency format"),
                         this);
        // Keeps only the first character, so ",," becomes ",", and puts the cursor there for
        // another try.
        m_separator->setText(separator.left(1));
        m_separator->setFocus();
        return;
    case SettingsService::FormatCheck::BadDigits:
        m_prompter.error(tr("The decimal digit number must be consistent with the global currency format"),
                         this);
        return;
    case SettingsService::FormatCheck::Ok:
        break;
    }
    try {
        SettingsService(m_dm).updateNumberFormat(separator, digits);
        m_prompter.information(tr("successfully updated"), this);
    } catch (const Error& e) {
        showError(e.message());
    }
}

void TaxesPage::updateSeller() {
    const QString name = m_sellerName->text();
    const QString vat = m_vatNumber->text();
    const QString arabicName = m_sellerNameArabic->text();
    QString refusal;
    // The VAT box is the default culprit; only the name cases move the focus elsewhere.
    QLineEdit* culprit = m_vatNumber;
    switch (SettingsService::checkSeller(name, vat, arabicName)) {
    case SettingsService::SellerCheck::Ok:
        break;
    case SettingsService::SellerCheck::VatNotFifteenDigits:
        // The count is taken after trimming, so " 12345 " is reported as 5 characters.
        refusal = tr("The VAT registration number must have 15 digits (it has %1 characters)")
                      .arg(vat.trimmed().size());
        break;
    case SettingsService::SellerCheck::VatNotDigits:
        refusal = tr("The VAT registration number may hold only the digits 0 to 9");
        break;
    case SettingsService::SellerCheck::VatNotThreeToThree:
        refusal = tr("The VAT registration number must start and end with 3");
        break;
    case SettingsService::SellerCheck::NameMissing:
        refusal = tr("Enter the seller name that goes with the VAT registration number");
        culprit = m_sellerName;
        break;
    case SettingsService::SellerCheck::NameTooLong:
        refusal =
            tr("The seller name is too long: at most 150 characters, and at most 255 bytes in the QR code "
               "(an Arabic letter takes 2)");
        culprit = m_sellerName;
        break;
    case SettingsService::SellerCheck::ArabicNameTooLong:
        refusal = tr("The seller name in Arabic is too long: at most 150 characters");
        culprit = m_sellerNameArabic;
        break;
    }
    // An empty refusal means the check passed.
    if (!refusal.isEmpty()) {
        m_prompter.error(refusal, this);
        culprit->setFocus();
        return;
    }
    try {
        SettingsService(m_dm).updateSeller(name, vat, arabicName);
        // After a successful write the boxes show the trimmed values, while updateSeller was
        // handed the untrimmed ones.
        m_sellerName->setText(name.trimmed());
        m_sellerNameArabic->setText(arabicName.trimmed());
        m_vatNumber->setText(vat.trimmed());
        m_prompter.information(tr("successfully updated"), this);
    } catch (const Error& e) {
        showError(e.message());
    }
}

// False while the table has never been opened, so a caller then has nothing to post or drop.
bool TaxesPage::hasPendingTaxEdit() const {
    return m_model && m_model->hasPendingEdit();
}

// These let a caller settle an edit before leaving the page. Both do nothing when the model was
// never created, and an Error from post is left to the caller.
void TaxesPage::postPendingTaxEdit() {
    if (m_model)
        m_model->post();
}

void TaxesPage::dropPendingTaxEdit() {
    if (m_model)
        m_model->cancel();
}

} // namespace quillerby
