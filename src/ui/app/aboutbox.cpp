/*
 * Builds the modal About dialog: a sunken panel holding the program picture, the product name and
 * version under their captions, two lines of text and a clickable address, with an OK button below
 * that accepts the dialog. A clicked link is handed to the prompter rather than opened by the
 * label itself. The dialog grows past its fixed design size when translated captions need more
 * room.
 */
#include "app/aboutbox.h"

#include "app/interfacelanguage.h"
#include "widgets/prompter.h"

#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillerby {

AboutBox::AboutBox(Prompter& prompter, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(tr("About"));
    // Design size only: growToFitLayout at the end may enlarge it but never shrinks it, and it
    // stays fixed because minimum and maximum are equal.
    setFixedSize(370, 303);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);

    auto* picture = new QLabel(panel);
    picture->setObjectName(QStringLiteral("ProgramIcon"));
    picture->setFixedSize(150, 150);
    // The icon is rendered at the label's size times the device pixel ratio, so it stays sharp on
    // high-density screens.
    picture->setPixmap(QIcon(QStringLiteral(":/icons/app.svg")).pixmap(picture->size(), devicePixelRatioF()));

    auto* productLabel = new QLabel(tr("Product Name"), panel);
    productLabel->setObjectName(QStringLiteral("ProductNameCaption"));
    auto* productName = new QLabel(tr("Quillerby"), panel);
    productName->setObjectName(QStringLiteral("ProductName"));
    QFont bold = productName->font();
    bold.setBold(true);
    // The product name takes the label's own font, bold and a quarter larger: a 10-point font
    // becomes 12.5.
    bold.setPointSizeF(bold.pointSizeF() * 1.25);
    productName->setFont(bold);
    auto* versionLabel = new QLabel(tr("Version"), panel);
    versionLabel->setObjectName(QStringLiteral("VersionCaption"));
    auto* version = new QLabel(QStringLiteral("2.10.0.1"), panel);
    version->setObjectName(QStringLiteral("Version"));
    auto* copyright = new QLabel(tr("Your WooCommerce shop, at your desk."), panel);
    copyright->setObjectName(QStringLiteral("Copyright"));
    auto* comments = new QLabel(tr("Orders, invoices, customers and sales in one place."), panel);
    comments->setObjectName(QStringLiteral("Comments"));
    comments->setWordWrap(true);
    // The same address fills both the href and the visible text, since %1 appears twice.
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(QLatin1String(kMakerSite)), panel);
    link->setObjectName(QStringLiteral("LinkLabel1"));
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The lambda captures the prompter by reference, so the prompter must outlive this dialog.
    connect(link, &QLabel::linkActivated, this, [&prompter](const QString& url) { prompter.openUrl(QUrl(url)); });

    // A label aligns its text by the text's own direction: the name, version and address (left to right) go
    // under their captions on the right when the box is mirrored.
    if (layoutDirection() == Qt::RightToLeft)
        for (QLabel* l : {productName, version, link})
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* info = new QGridLayout;
    info->addWidget(productLabel, 0, 0);
    info->addWidget(productName, 1, 0);
    info->addWidget(versionLabel, 2, 0);
    info->addWidget(version, 3, 0);
    // Row 4 takes the spare height, which keeps the four caption rows packed at the top beside the
    // picture.
    info->setRowStretch(4, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(info, 1);

    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addLayout(top);
    panelLayout->addWidget(copyright);
    panelLayout->addWidget(comments);
    panelLayout->addWidget(link);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    growToFitLayout(this);
}

} // namespace quillerby
