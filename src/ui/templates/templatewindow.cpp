/*
 * Modal dialog to browse, add, rename and delete report templates and to choose the default among
 * them. The templates are kept in a registry whose rows hold a name, a file path and a default
 * mark. The navigation buttons move m_current through the registry, and showCurrent copies it into
 * the boxes. m_isNewTemplate marks boxes that hold a template not yet inserted; save then hands
 * over to saveNewTemplate, which copies the chosen file and inserts a row. The default mark of a
 * stored template is written at once and reported through the defaultChanged callback. Every way
 * of closing goes through mayClose, which keeps the dialog open while no template is default and
 * offers to save a typed name.
 */
#include "templates/templatewindow.h"

#include "app/interfacelanguage.h"
#include "reports/designerwindow.h"

#include "common/error.h"
#include "config/datamodule.h"
#include "reports/designerwindow.h"
#include "templates/templatefiles.h"
#include "widgets/links.h"
#include "widgets/prompter.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillerby {

// Emits after the base class has handled the release, so a connected slot sees the check state the
// click left.
void DefaultBox::mouseReleaseEvent(QMouseEvent* event) {
    QCheckBox::mouseReleaseEvent(event);
    emit mouseReleased();
}

// Builds the window, then loads the list with the last template current. An Error from the
// registry is shown, but the dialog still opens.
TemplateWindow::TemplateWindow(DataModule& dm, Prompter& prompter,
                               std::function<void(const QString&)> defaultChanged, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_prompter(prompter), m_defaultChanged(std::move(defaultChanged)),
      m_registry(dm) {
    setObjectName(QStringLiteral("Form13"));
    setWindowTitle(tr("Add Report"));
    setModal(true);
    build();
    growToFitLayout(this);
    try {
        openList();
        showCurrent();
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

void TemplateWindow::build() {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // A starting size only; the end of build widens it once the layout's needs are known.
    setFixedSize(578, 192);

    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("Panel1"));
    top->setFrameShape(QFrame::StyledPanel);
    auto* picture = new QLabel(top);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(QIcon(QStringLiteral(":/icons/add-report.svg")).pixmap(64, 64));
    picture->setFixedSize(72, 72);
    picture->setAlignment(Qt::AlignCenter);

    auto* nameLabel = new QLabel(tr("Template Name"), top);
    nameLabel->setObjectName(QStringLiteral("Label1"));
    m_name = new QLineEdit(top);
    m_name->setObjectName(QStringLiteral("Edit1"));
    nameLabel->setBuddy(m_name);
    auto* pathLabel = new QLabel(tr("File Path"), top);
    pathLabel->setObjectName(QStringLiteral("Label2"));
    m_path = new QLineEdit(top);
    m_path->setObjectName(QStringLiteral("Edit2"));
    // The path is set only by chooseFile or from the stored row, never by typing.
    m_path->setEnabled(false);
    m_path->setAlignment(Qt::AlignCenter);
    m_path->setLayoutDirection(Qt::RightToLeft);
    m_browse = new QPushButton(QStringLiteral("..."), top);
    m_browse->setObjectName(QStringLiteral("Button5"));
    m_browse->setFixedSize(32, 26);
    // With autoDefault off, this button does not take the dialog's default role when it gets
    // focus; the helper below does the same for every bottom button.
    m_browse->setAutoDefault(false);
    m_browse->setStyleSheet(QStringLiteral("min-width: 0px; padding: 0px;"));
    m_default = new DefaultBox(tr("Set As Default Report"), top);
    m_default->setObjectName(QStringLiteral("CheckBox1"));

    const auto navButton = [top](const char* name, const char* icon, const QString& tip) {
        auto* b = new QPushButton(top);
        b->setObjectName(QLatin1String(name));
        b->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon))));
        b->setIconSize(QSize(16, 16));
        b->setFixedSize(34, 26);
        b->setAutoDefault(false);
        // Icon buttons: the theme's minimum width is meant for captions.
        b->setStyleSheet(QStringLiteral("min-width: 0px; padding: 0px;"));
        b->setToolTip(tip);
        return b;
    };
    // Right to left the row runs from the right: the arrows point the other way.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    m_first = navButton("Button1", rightToLeft ? "nav-last" : "nav-first", tr("First"));
    m_previous = navButton("Button2", rightToLeft ? "nav-next" : "nav-previous", tr("Previous"));
    m_next = navButton("Button3", rightToLeft ? "nav-previous" : "nav-next", tr("Next"));
    m_last = navButton("Button4", rightToLeft ? "nav-first" : "nav-last", tr("Last"));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 2);
    grid->addWidget(pathLabel, 1, 0);
    grid->addWidget(m_path, 1, 1);
    grid->addWidget(m_browse, 1, 2);
    auto* navRow = new QHBoxLayout;
    navRow->setSpacing(4);
    navRow->addWidget(m_default);
    navRow->addStretch(1);
    for (QPushButton* b : {m_first, m_previous, m_next, m_last})
        navRow->addWidget(b);
    grid->addLayout(navRow, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(10, 10, 12, 10);
    topLayout->setSpacing(12);
    topLayout->addWidget(picture, 0, Qt::AlignTop);
    topLayout->addLayout(grid, 1);

    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // At least 96 pixels, and never less than the caption needs.
        b->setMinimumWidth(qMax(96, b->sizeHint().width()));
        b->setAutoDefault(false);
        return b;
    };
    auto* addNewButton = button("Button9", tr("Add New Report"));
    m_save = button("Button8", tr("Save"));
    m_save->setEnabled(false);
    m_delete = button("Button7", tr("Delete"));
    m_design = button("ButtonDesigner", tr("Report Designer"));
    m_design->setToolTip(tr("Edit the current template's file in the report designer"));
    auto* closeButton = button("Button6", tr("Close"));
    auto* helpButton = button("Button10", tr("Help"));
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    bottom->addStretch(1);
    for (QPushButton* b : {addNewButton, m_save, m_delete, m_design, closeButton, helpButton})
        bottom->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(top, 1);
    layout->addLayout(bottom);
    // The window keeps its fixed size, widened where its buttons' captions need more room (the designer's
    // button, a longer translation, a larger font): no caption is ever cut.
    const QSize need = layout->totalMinimumSize();
    // For example, if the buttons need 640 pixels, the window becomes 640 by 192; it is never
    // smaller than 578 by 192.
    setFixedSize(qMax(578, need.width()), qMax(192, need.height()));

    connect(m_first, &QPushButton::clicked, this, &TemplateWindow::goFirst);
    connect(m_previous, &QPushButton::clicked, this, &TemplateWindow::goPrevious);
    connect(m_next, &QPushButton::clicked, this, &TemplateWindow::goNext);
    connect(m_last, &QPushButton::clicked, this, &TemplateWindow::goLast);
    connect(addNewButton, &QPushButton::clicked, this, &TemplateWindow::addNew);
    connect(m_browse, &QPushButton::clicked, this, &TemplateWindow::chooseFile);
    connect(m_save, &QPushButton::clicked, this, &TemplateWindow::save);
    connect(m_delete, &QPushButton::clicked, this, &TemplateWindow::deleteCurrent);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(helpButton, &QPushButton::clicked, this, &TemplateWindow::showHelp);
    connect(m_design, &QPushButton::clicked, this, &TemplateWindow::designCurrent);
    // Connected to the mouse release rather than to toggled, so the setChecked in showCurrent
    // writes nothing to the registry.
    connect(m_default, &DefaultBox::mouseReleased, this, &TemplateWindow::applyDefaultBox);
    // Only typing counts as a change; text the program puts in does not.
    connect(m_name, &QLineEdit::textEdited, this, [this] {
        m_modified = true;
        m_save->setEnabled(true);
    });
}

// Loads the current template's file and opens the designer modally on it; a load failure is shown
// and no designer opens. When m_designerOpened is set, it receives the designer before exec, so a
// caller can reach the designer while it runs.
void TemplateWindow::designCurrent() {
    if (!m_current)
        return;
    const QString path = m_current->filePath;
    report::Report design;
    try {
        design = report::Report::load(path);
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
        return;
    }
    DesignerWindow designer(design, path, invoiceDesignerContext(), m_prompter, this);
    if (m_designerOpened)
        m_designerOpened(designer);
    designer.exec();
}

// The single place where m_current changes together with what depends on it. Report Designer is
// enabled only while there is a current row, and m_currentFileName, which deleteCurrent checks for
// protected templates, follows the row's path.
void TemplateWindow::setCurrent(const std::optional<TemplateRow>& row) {
    m_current = row;
    if (m_design)
        m_design->setEnabled(row.has_value());
    m_currentFileName = row ? templatefiles::fileNameOf(row->filePath) : QString();
}

// The full list: its first and last ids and its size; the last template becomes the current one.
void TemplateWindow::openList() {
    const QList<TemplateRow> rows = m_registry.all();
    m_recordCount = int(rows.size());
    // Id 0 stands for an empty list; showCurrent compares the current id, 0 when there is none,
    // against these. For example, rows 4, 7 and 9 give first 4, last 9, count 3 and row 9 current.
    m_firstId = rows.isEmpty() ? 0 : rows.first().id;
    m_lastId = rows.isEmpty() ? 0 : rows.last().id;
    setCurrent(rows.isEmpty() ? std::nullopt : std::optional<TemplateRow>(rows.last()));
}

void TemplateWindow::showCurrent() {
    const int id = m_current ? m_current->id : 0;
    bool first = true, previous = true, next = true, last = true;
    // Worked case: with ids 4, 7 and 9, id 4 disables First and Previous, id 9 disables Next and
    // Last, and id 7 enables all four. With a single row, the first two tests fail on the count
    // and the third disables all four.
    if (id == m_firstId && m_recordCount > 1) {
        first = previous = false;
    } else if (id == m_lastId && m_recordCount > 1) {
        next = last = false;
    } else if (m_recordCount <= 1) {
        // With no template at all there is nowhere to go either.
        first = previous = next = last = false;
    }
    m_first->setEnabled(first);
    m_previous->setEnabled(previous);
    m_next->setEnabled(next);
    m_last->setEnabled(last);
    m_name->setText(m_current ? m_current->name : QString());
    m_path->setText(m_current ? m_current->filePath : QString());
    m_default->setChecked(m_current && m_current->isDefault);
}

void TemplateWindow::goFirst() {
    try {
        setCurrent(m_registry.first());
        showCurrent();
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

void TemplateWindow::goPrevious() {
    try {
        // With no current row, the registry is asked for the neighbour of id 0.
        setCurrent(m_registry.previous(m_current ? m_current->id : 0));
        showCurrent();
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

void TemplateWindow::goNext() {
    try {
        setCurrent(m_registry.next(m_current ? m_current->id : 0));
        showCurrent();
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

void TemplateWindow::goLast() {
    try {
        setCurrent(m_registry.last());
        showCurrent();
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

// Only the boxes and the flag change; m_current still names the row shown before, and
// applyDefaultBox leaves the registry alone until save inserts. Save stays disabled until a name
// is typed or a file is chosen.
void TemplateWindow::addNew() {
    m_name->clear();
    m_path->clear();
    m_default->setChecked(false);
    m_isNewTemplate = true;
}

// Remembers the chosen file's folder and name as the copy source for saveNewTemplate. For example,
// picking C:\Reports\invoice.fr3 with "Sales" in the name box sets the path box to
// C:\Reports\Sales.fr3 on Windows.
void TemplateWindow::chooseFile() {
    const QString before = m_path->text();
    const QString file = m_prompter.openFileName(tr("Choose a template"), tr("Fr3 Report (*.fr3)"), this);
    if (!file.isEmpty()) {
        const QFileInfo info(file);
        m_defaultFileName = info.fileName();
        m_defaultPathName = QDir::toNativeSeparators(info.absolutePath() + QLatin1Char('/'));
        // The path the template will have, not the file chosen.
        m_path->setText(m_defaultPathName + m_name->text() + QStringLiteral(".fr3"));
    }
    // Save is enabled only when the path box actually changed; cancelling the file dialog leaves
    // it as it was.
    if (m_path->text() != before)
        m_save->setEnabled(true);
}

// Both boxes must be filled first. A new template goes through saveNewTemplate and a stored one is
// updated in place; with neither, nothing happens. After a write, the saved row is read again so
// the boxes show what the registry holds.
void TemplateWindow::save() {
    if (m_name->text().isEmpty()) {
        m_prompter.information(tr("Template name cannot be empty"), this);
        return;
    }
    if (m_path->text().isEmpty()) {
        m_prompter.information(tr("No default file was selected"), this);
        return;
    }
    try {
        int savedId = 0;
        if (m_isNewTemplate) {
            saveNewTemplate();
            if (m_isNewTemplate)
                return; // stopped: nothing was saved
            // savedId is the row that openList in saveNewTemplate left current, which is the
            // list's last.
            savedId = m_current ? m_current->id : 0;
        } else if (m_current) {
            savedId = m_current->id;
            const bool isDefault = m_default->isChecked();
            m_registry.update(savedId, m_name->text(), m_path->text(), isDefault);
            // The callback gets the path box text, which update has just stored.
            if (isDefault && m_defaultChanged)
                m_defaultChanged(m_path->text());
        } else {
            return;
        }
        setCurrent(m_registry.byId(savedId));
        showCurrent();
        m_modified = false;
        m_save->setEnabled(false);
        m_delete->setEnabled(true);
        m_name->setModified(false);
        m_path->setModified(false);
    } catch (const Error&) {
        // Any Error becomes this one fixed message. Save stays enabled and m_modified stays set,
        // so saving can be tried again.
        m_prompter.error(tr("Error 200\rApplication is unable to add new report"), this);
    }
}

// Copies the chosen file next to itself under the template's name and inserts the row. Leaves
// m_isNewTemplate set when it stopped without inserting.
void TemplateWindow::saveNewTemplate() {
    const QString targetName = m_name->text() + QStringLiteral(".fr3");
    const QString source = m_defaultPathName + m_defaultFileName;
    const QString target = m_defaultPathName + targetName;
    // Picking the file that already carries the template's name: it is the template file, kept as it is.
    const bool sourceIsTarget = QFileInfo::exists(target) && templatefiles::sameFile(source, target);
    // Answering No returns with m_isNewTemplate still set, which save reads as nothing saved.
    if (QFileInfo::exists(target)) {
        if (m_prompter.show(PromptKind::Warning,
                            tr("There are already template with this name,\rDo you want to overwrite it?"),
                            PromptButtons::YesNo, this) != PromptAnswer::Yes)
            return;
        // The old file goes only when there is something to put in its place; if it cannot go, the copy
        // takes the next free number.
        if (!sourceIsTarget && QFileInfo::exists(source))
            QFile::remove(target);
    }
    // The file stays as it is, and only its native path is recorded.
    if (sourceIsTarget) {
        m_savedFilePath = QDir::toNativeSeparators(target);
    } else {
        const templatefiles::CopyResult copied =
            templatefiles::copyTemplateFile(m_defaultPathName, m_defaultFileName, targetName);
        // Both failures return before the insert, so no row is made without its file.
        if (copied.status == templatefiles::CopyResult::SourceMissing) {
            m_prompter.plain(tr("Source file does not exist."), this);
            return;
        }
        if (copied.status == templatefiles::CopyResult::CopyFailed) {
            m_prompter.plain(tr("Error copying file."), this);
            return;
        }
        m_savedFilePath = QDir::toNativeSeparators(copied.target);
    }
    // No row without its own file: a row pointing at another template's file would take that file along
    // when it is deleted.
    const bool isDefault = m_default->isChecked();
    m_registry.insert(m_name->text(), m_savedFilePath, isDefault);
    m_path->setText(m_savedFilePath);
    if (isDefault && m_defaultChanged)
        m_defaultChanged(m_savedFilePath);
    m_isNewTemplate = false;
    // Reloading the list makes the last template current and refreshes the count and end ids used
    // by the navigation buttons.
    openList();
}

void TemplateWindow::deleteCurrent() {
    // The order of refusals: a protected file first, then the default box as shown on screen (an
    // unsaved tick counts), then the lack of a current row, then the confirmation.
    if (templatefiles::isProtected(m_currentFileName)) {
        m_prompter.information(tr("You can''t delete this default template"), this);
        return;
    }
    if (m_default->isChecked()) {
        m_prompter.information(
            tr("You can't delete report set as default \rPlease select another report as default "
               "before \rDeleting this one"),
            this);
        return;
    }
    if (!m_current)
        return;
    if (m_prompter.confirm(tr("Are you sure you want to delete?"), PromptButtons::YesNo, this) !=
        PromptAnswer::Yes)
        return;
    try {
        const TemplateRow deleted = *m_current;
        // A file that another template also names stays: deleting one template never takes another's file.
        bool shared = false;
        // Once one match is found, the || skips the remaining sameFile comparisons.
        for (const TemplateRow& row : m_registry.all())
            shared =
                shared || (row.id != deleted.id && templatefiles::sameFile(row.filePath, deleted.filePath));
        if (!shared && QFileInfo::exists(deleted.filePath))
            QFile::remove(deleted.filePath);
        // Read before openList and showCurrent refresh the buttons: a disabled First means the
        // deleted row was the first or the only one. In that case the replacement is the new first
        // row; otherwise it is the row before the deleted id.
        const bool wasFirst = !m_first->isEnabled();
        m_registry.remove(deleted.id);
        openList();
        setCurrent(wasFirst ? m_registry.first() : m_registry.previous(deleted.id));
        // With the list empty there is nothing left to delete.
        if (m_recordCount == 0)
            m_delete->setEnabled(false);
        showCurrent();
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

// For a stored template, writes the box's state straight to the registry, then reads the row again
// so m_current carries the new mark.
void TemplateWindow::applyDefaultBox() {
    if (m_isNewTemplate || !m_current)
        return; // a new template's mark is written when it is saved
    try {
        const int id = m_current->id;
        const bool isDefault = m_default->isChecked();
        m_registry.setDefault(id, isDefault);
        const auto row = m_registry.byId(id);
        // The stored path, not an unsaved choice in the path box: the default must name the file the row has.
        if (isDefault && row && m_defaultChanged)
            m_defaultChanged(row->filePath);
        if (row)
            m_current = row;
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

void TemplateWindow::showHelp() {
    m_prompter.openUrl(guideUrl(QStringLiteral("/guide#add-report")));
}

bool TemplateWindow::mayClose() {
    bool keepOpen = false;
    try {
        // A missing default keeps the window open, but the unsaved-changes question is still asked
        // after it.
        if (!m_registry.hasDefault()) {
            m_prompter.confirm(
                tr("There is no report set as default report\rPlease select Report as your default report"),
                PromptButtons::Ok, this);
            keepOpen = true;
        }
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
    if (m_modified) {
        // Cancel keeps the window open at once; Yes saves first; any other answer drops the typed
        // name. The result is still false when there is no default.
        switch (m_prompter.confirm(tr("Save changes before you exit?"), PromptButtons::YesNoCancel, this)) {
        case PromptAnswer::Cancel:
            return false;
        case PromptAnswer::Yes:
            save();
            break;
        default:
            break;
        }
    }
    return !keepOpen;
}

void TemplateWindow::closeEvent(QCloseEvent* event) {
    // A close event that arrives while done runs is ignored, so the prompts in mayClose are not
    // shown a second time.
    if (m_closing || !mayClose()) {
        event->ignore();
        return;
    }
    m_closing = true;
    event->accept();
    // Ends the dialog with Rejected directly, without going back through reject and close.
    QDialog::done(QDialog::Rejected);
    m_closing = false;
}

void TemplateWindow::reject() {
    // Escape and the title bar's close go through the same rule as the "Close" button.
    close();
}

} // namespace quillerby
