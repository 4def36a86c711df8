#include "app/interfacelanguage.h"

#include "config/datamodule.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionViewItem>
#include <QWidget>

namespace quillerby {

namespace {

// Right to left, every item view's cell text that is not itself right to left is kept left to right.
class LeftToRightRunsStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_ItemViewItem) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
                item && item->direction == Qt::RightToLeft && !item->text.isEmpty()) {
                QStyleOptionViewItem copy(*item);
                copy.text = keepLeftToRight(item->text);
                QProxyStyle::drawControl(element, &copy, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

LanguageOption languageOption(const QStringList& arguments) {
    LanguageOption option;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        QString code;
        if (a == QLatin1String("--language")) {
            if (i + 1 >= arguments.size()) {
                option.error = unknownLanguageText(QString());
                option.language.reset();
                return option;
            }
            code = arguments[++i];
        } else if (a.startsWith(QLatin1String("--language="))) {
            code = a.mid(11);
        } else {
            continue;
        }
        option.language = languageFromCode(code);
        option.error = option.language ? QString() : unknownLanguageText(code);
    }
    return option;
}

Language configuredLanguage(const DataModule& dm) {
    return dm.storedParamsOrDefaults().language;
}

bool applyLanguage(Translation& translation, Language language) {
    const bool installed = translation.install(language);
    const Qt::LayoutDirection direction = layoutDirection(translation.language());
    QApplication::setLayoutDirection(direction);
    // The proxy goes in once, the first time the interface turns right to left, over the theme's style (a style
    // sheet set before keeps applying on top of it). Left to right it changes nothing.
    const char* const installedMark = "quillerbyLeftToRightRuns";
    if (direction == Qt::RightToLeft && !qApp->property(installedMark).toBool()) {
        QApplication::setStyle(new LeftToRightRunsStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
        qApp->setProperty(installedMark, true);
    }
    return installed;
}

void growToFitLayout(QWidget* window) {
    // The theme's style sheet sets the buttons' minimum widths when the widgets are polished: before that the
    // layout would underestimate.
    window->ensurePolished();
    for (QWidget* child : window->findChildren<QWidget*>())
        child->ensurePolished();
    const QSize needed = window->minimumSizeHint();
    if (needed.width() > window->width() || needed.height() > window->height()) {
        const QSize grown = window->size().expandedTo(needed);
        if (window->minimumSize() == window->maximumSize())
            window->setFixedSize(grown);
        else
            window->resize(grown);
    }
}

QString isolatedLeftToRight(const QString& text) {
    constexpr QChar kLeftToRightIsolate(0x2066), kPopDirectionalIsolate(0x2069);
    return QGuiApplication::isRightToLeft() ? kLeftToRightIsolate + text + kPopDirectionalIsolate : text;
}

QString keepLeftToRight(const QString& text) {
    if (text.isEmpty() || text.isRightToLeft())
        return text;
    constexpr QChar kLeftToRightMark(0x200E);
    return kLeftToRightMark + text + kLeftToRightMark;
}

} // namespace quillerby
