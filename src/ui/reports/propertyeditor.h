#pragma once

#include "reports/designerdocument.h"

#include <QColor>
#include <QToolButton>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quillerby {

class DesignCanvas;

// A button showing a colour; clicking asks for another. With `allowNone` its menu offers "No colour".
class ColorButton : public QToolButton {
    Q_OBJECT
public:
    ColorButton(bool allowNone, QWidget* parent = nullptr);
    QColor color() const { return m_color; }
    // Sets the colour and emits colorChosen, as a choice of the user does.
    void choose(const QColor& color);
    void setColorQuietly(const QColor& color);

signals:
    void colorChosen(const QColor& color);

private:
    void paintSwatch();
    QColor m_color;
};

// The properties of the canvas's selection (all selected objects at once) or, with no object selected, of
// the current band. Each edit is one undoable step on the document; typing runs merge into one step.
class PropertyEditor : public QWidget {
    Q_OBJECT
public:
    PropertyEditor(DesignerDocument& doc, DesignCanvas& canvas, QWidget* parent = nullptr);

    // Where "Load picture…" gets encoded image bytes (empty when cancelled).
    void setPictureSource(std::function<QByteArray()> source) { m_pictureSource = std::move(source); }
    // The dataset names offered for a master data band.
    void setDatasets(const QStringList& names);
    // Puts the keyboard focus into the text box (the content box of a QR code).
    void focusText();

private:
    void refresh();
    void editObjects(const QString& text, const QString& key,
                     const std::function<void(report::ReportObject&)>& f);
    void editBand(const QString& text, const QString& key, const std::function<void(report::Band&)>& f);
    QDoubleSpinBox* spin(const char* name, double min, double max, double step, int decimals);
    QCheckBox* check(const char* name, const QString& text);

    DesignerDocument& m_doc;
    DesignCanvas& m_canvas;
    std::function<QByteArray()> m_pictureSource;
    bool m_refreshing = false;

    QLabel* m_title = nullptr;
    QWidget* m_objectPanel = nullptr;
    QWidget* m_bandPanel = nullptr;
    QLabel* m_nothing = nullptr;

    QLineEdit* m_name = nullptr;
    QDoubleSpinBox* m_x = nullptr;
    QDoubleSpinBox* m_y = nullptr;
    QDoubleSpinBox* m_w = nullptr;
    QDoubleSpinBox* m_h = nullptr;

    QGroupBox* m_textBox = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QCheckBox* m_expressions = nullptr;
    QFontComboBox* m_font = nullptr;
    QDoubleSpinBox* m_size = nullptr;
    QCheckBox* m_bold = nullptr;
    QCheckBox* m_italic = nullptr;
    ColorButton* m_textColor = nullptr;
    QComboBox* m_align = nullptr;
    QComboBox* m_valign = nullptr;
    QCheckBox* m_rtl = nullptr;
    QCheckBox* m_wrap = nullptr;
    QCheckBox* m_autoSize = nullptr;
    QCheckBox* m_clip = nullptr;
    QCheckBox* m_shrink = nullptr;
    QCheckBox* m_elide = nullptr;
    QComboBox* m_format = nullptr;
    QLineEdit* m_decimal = nullptr;

    QGroupBox* m_frameBox = nullptr;
    QCheckBox* m_frame[4] = {};

    QGroupBox* m_lineBox = nullptr;
    QDoubleSpinBox* m_lineWidth = nullptr;
    ColorButton* m_lineColor = nullptr;
    QLabel* m_fillLabel = nullptr;
    ColorButton* m_fill = nullptr;

    QGroupBox* m_pictureBox = nullptr;
    QPushButton* m_loadPicture = nullptr;
    QCheckBox* m_keepAspect = nullptr;

    QGroupBox* m_qrBox = nullptr;
    QPlainTextEdit* m_qrText = nullptr;
    QPushButton* m_qrTaxInvoice = nullptr;
    QComboBox* m_qrLevel = nullptr;

    QLabel* m_bandType = nullptr;
    QLineEdit* m_bandName = nullptr;
    QDoubleSpinBox* m_bandHeight = nullptr;
    QComboBox* m_bandDataset = nullptr;
    QLineEdit* m_bandCondition = nullptr;
    QLineEdit* m_bandPrintWhen = nullptr;
    QLabel* m_bandDatasetLabel = nullptr;
    QLabel* m_bandConditionLabel = nullptr;
};

} // namespace quillerby
