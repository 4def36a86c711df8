#pragma once

#include "templates/templateregistry.h"

#include <QCheckBox>
#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

namespace quillerby {

class DataModule;
class Prompter;

// The default box: tells a change made with the mouse apart from one made with the keyboard, since only the
// mouse writes the mark to the database at once.
class DefaultBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;
signals:
    void mouseReleased();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// "Add Report": the registry of invoice templates (reports000), one template at a time, with its file and
// the default mark. Modal; every way of closing goes through the close rule (a default must exist, typed
// changes are offered for saving). `defaultChanged` receives the new default template's path (the main
// window's DefaultRep). UI thread.
class TemplateWindow : public QDialog {
    Q_OBJECT
public:
    TemplateWindow(DataModule& dm, Prompter& prompter, std::function<void(const QString&)> defaultChanged,
                   QWidget* parent = nullptr);

    // The template the boxes show (none while the table is empty).
    std::optional<TemplateRow> currentTemplate() const { return m_current; }
    bool isNewTemplate() const { return m_isNewTemplate; }
    bool isModified() const { return m_modified; }

    // The buttons' actions, as clicking them does.
    void goFirst();
    void goPrevious();
    void goNext();
    void goLast();
    void addNew();
    void chooseFile();
    void save();
    void deleteCurrent();
    void showHelp();
    // "Report Designer": the current template's file in the designer, modally; a file that cannot be read is
    // told through the prompter.
    void designCurrent();
    // Called with the designer window just before it runs (tests drive it from here).
    void setDesignerHook(std::function<void(QDialog&)> hook) { m_designerOpened = std::move(hook); }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void openList();
    void showCurrent();
    void setCurrent(const std::optional<TemplateRow>& row);
    void applyDefaultBox();
    void saveNewTemplate();
    // False when the close rule keeps the window open.
    bool mayClose();

    DataModule& m_dm;
    Prompter& m_prompter;
    std::function<void(const QString&)> m_defaultChanged;
    TemplateRegistry m_registry;

    QLineEdit* m_name = nullptr;     // Edit1
    QLineEdit* m_path = nullptr;     // Edit2
    QPushButton* m_browse = nullptr; // Button5
    DefaultBox* m_default = nullptr; // CheckBox1
    QPushButton* m_first = nullptr;  // Button1
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_last = nullptr;
    QPushButton* m_save = nullptr;   // Button8
    QPushButton* m_delete = nullptr; // Button7
    QPushButton* m_design = nullptr;
    std::function<void(QDialog&)> m_designerOpened;

    std::optional<TemplateRow> m_current;
    bool m_isNewTemplate = false;
    bool m_modified = false;
    int m_firstId = 0;
    int m_lastId = 0;
    int m_recordCount = 0;
    QString m_defaultFileName; // file last chosen with "...", without folder
    QString m_defaultPathName; // its folder, ending in a separator
    QString m_savedFilePath;   // the file the last copy created
    QString m_currentFileName; // file name of the current template's path
    bool m_closing = false;
};

} // namespace quillerby
