#pragma once

#include "cities/citytable.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace quillerby {

class DataModule;
class Prompter;

// "Cities": the city texts of the orders that match no city of the city table, with their orders (most
// first), to be merged into a city or a new one, and the merges in force, each of which can be undone. The
// orders themselves are never changed. Modal; UI thread.
class CitiesWindow : public QDialog {
    Q_OBJECT
public:
    // Asks for the city to merge into, offering the table's cities; empty when cancelled.
    using CityChooser = std::function<QString(const QStringList& cities, QWidget* parent)>;

    CitiesWindow(DataModule& dm, Prompter& prompter, QWidget* parent = nullptr);

    // Replaces the input box that asks for the city (tests answer it themselves).
    void setCityChooser(CityChooser chooser) { m_chooser = std::move(chooser); }

    // Reads the lists again (the city table is prepared first).
    void reload();
    // "Merge into…": the selected names into the city the chooser gives. Nothing selected: a warning.
    void mergeSelected();
    // "Undo merge": the selected merge.
    void undoSelected();
    // Whether a merge or an undo was made since the window opened (the open windows then read again).
    bool changed() const { return m_changed; }

    QTreeWidget* unmatchedList() const { return m_unmatched; }
    QTreeWidget* mergeList() const { return m_merges; }

private:
    DataModule& m_dm;
    Prompter& m_prompter;
    CityChooser m_chooser;
    QTreeWidget* m_unmatched = nullptr;
    QTreeWidget* m_merges = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_merge = nullptr;
    QPushButton* m_undo = nullptr;
    QStringList m_cityNames;
    bool m_changed = false;
};

} // namespace quillerby
