/*
 * Builds the default receipt template in code and runs a template against invoice data to produce
 * a PreparedDocument. builtInReceipt assembles one page, 77 mm wide, made of bands: titles, a
 * header of order fields, a column header, a row per item, totals, and a summary holding the QR
 * code. Its texts are [..] expressions over the datasets "order head" and "prod details" and three
 * variables. invoiceTemplate loads a template file and falls back to that receipt. prepareInvoice
 * binds the two datasets and lays out the report. appendPages joins documents and shifts the page
 * numbers in their outlines.
 */
#include "report/invoice/invoicereport.h"

#include "core/common/error.h"
#include "report/layout/reportrunner.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <memory>

namespace quillerby::report {

namespace {

constexpr double kWidth = 73;  // printable width: 77 mm less the 1 mm and 3 mm margins
constexpr double kQrSize = 30; // mm; about 0.6 mm a module, which receipt printers print cleanly

// Every text box starts left-aligned, 8 pt, regular and word-wrapped; callers change fields after
// the call, as amount() does.
ReportObject text(const QString& name, double x, double y, double w, double h, const QString& content,
                  HAlign align = HAlign::Left, double size = 8, bool bold = false) {
    ReportObject o;
    o.kind = ReportObject::Kind::Text;
    o.name = name;
    o.geometry = {x, y, w, h, Unit::Mm};
    o.text = content;
    o.hAlign = align;
    o.fontSize = size;
    o.bold = bold;
    o.wordWrap = true;
    return o;
}

// The money cell used for every price and total: right-aligned, one line, with the "%2.2n" number
// format passed on to layout.
ReportObject amount(const QString& name, double x, double y, double w, double h, const QString& content) {
    ReportObject o = text(name, x, y, w, h, content, HAlign::Right);
    o.numberFormat = QStringLiteral("%2.2n");
    o.wordWrap = false;
    o.shrinkToFit = true; // 9,999,999.99 stays whole in its column
    return o;
}

// A horizontal rule across the whole 73 mm printable width, with zero height.
ReportObject line(const QString& name, double y) {
    ReportObject o;
    o.kind = ReportObject::Kind::Line;
    o.name = name;
    o.geometry = {0, y, kWidth, 0, Unit::Mm};
    o.lineWidth = 1;
    return o;
}

// A plain stand-in logo: the shop replaces it in its own template.
QByteArray logoPng() {
    // A white 160 by 64 pixel image has the same 5:2 ratio as the 30 by 12 mm logo box it fills;
    // the bytes are stored as PNG in the template.
    QImage image(160, 64, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x33, 0x33, 0x33), 4));
    p.drawRoundedRect(QRectF(4, 4, 152, 56), 10, 10);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

Band band(BandType type, const QString& name, double height) {
    Band b;
    b.type = type;
    b.name = name;
    b.height = height;
    return b;
}

// Builds, for example, [order head."order_id"]; the field in double quotes is read as written by
// the parser.
QString head(const char* field) {
    return QStringLiteral("[order head.\"%1\"]").arg(QLatin1String(field));
}
QString item(const char* field) {
    return QStringLiteral("[prod details.\"%1\"]").arg(QLatin1String(field));
}

} // namespace

// The five head fields in the order callFunction reads them: seller name, VAT number, time,
// invoice total and VAT total. A blank VAT number makes the whole text empty.
QString invoiceQrExpression() {
    return QStringLiteral("[ZATCA_QR(%1, %2, %3, %4, %5)]")
        .arg(head("seller_name"), head("vat_registration_number"), head("invoice_time"),
             head("invoice_total"), head("vat_total"));
}

// A square box, `size` mm each way, whose content is the QR expression.
ReportObject invoiceQrCode(const QString& name, double x, double y, double size) {
    ReportObject o;
    o.kind = ReportObject::Kind::QrCode;
    o.name = name;
    o.geometry = {x, y, size, size, Unit::Mm};
    o.text = invoiceQrExpression();
    return o;
}

Report builtInReceipt() {
    Report r;
    // Variables refer to fields and to each other. Price divides each line total by 1.05 and by
    // the quantity, and Total multiplies Price back by the quantity. For example, line_total 21
    // with qty 2 gives Price 10 and Total 20. Total before vat sums the line totals.
    r.variables = {{QStringLiteral("Total before vat"), QStringLiteral("SUM([prod details.\"line_total\"])")},
                   {QStringLiteral("Price"),
                    QStringLiteral("[prod details.\"line_total\"] / 1.05 / [prod details.\"qty\"]")},
                   {QStringLiteral("Total"), QStringLiteral("[Price] * [prod details.\"qty\"]")}};
    Page page;
    page.name = QStringLiteral("Page1");
    page.width = 77;
    page.height = 297;
    page.marginLeft = 1;
    page.marginRight = 3;
    page.marginTop = 10;
    page.marginBottom = 10;

    // 33 mm holds the logo (0 to 12), the Arabic title (13 to 20), the English title (20 to 26)
    // and the seller name from 27 mm.
    Band title = band(BandType::ReportTitle, QStringLiteral("ReportTitle1"), 33);
    ReportObject logo;
    logo.kind = ReportObject::Kind::Picture;
    logo.name = QStringLiteral("Logo");
    // Centred: (73 - 30) / 2 puts the logo at 21.5 mm.
    logo.geometry = {(kWidth - 30) / 2, 0, 30, 12, Unit::Mm};
    logo.imageData = logoPng();
    title.objects << logo;
    ReportObject arabic = text(QStringLiteral("TitleArabic"), 0, 13, kWidth, 7,
                               QStringLiteral("فاتورة ضريبية"), HAlign::Center, 13, true);
    arabic.rightToLeft = true;
    title.objects << arabic;
    title.objects << text(QStringLiteral("TitleEnglish"), 0, 20, kWidth, 6, QStringLiteral("Tax Invoice"),
                          HAlign::Center, 11, true);
    ReportObject sellerName =
        text(QStringLiteral("SellerName"), 0, 27, kWidth, 5, head("seller_name"), HAlign::Center, 9, true);
    sellerName.autoSize = true; // a long name takes more lines, and the title band grows with it
    title.objects << sellerName;
    page.bands << title;
    // The seller's Arabic name and VAT number come from the settings; a line whose value is not set takes no
    // room.
    Band arabicName = band(BandType::ReportTitle, QStringLiteral("SellerNameArabicBand"), 5);
    // The same field serves as the condition and as the content, so this band prints only when the
    // field has a value.
    arabicName.printWhen = head("seller_name_arabic");
    ReportObject sellerArabic = text(QStringLiteral("SellerNameArabic"), 0, 0, kWidth, 5,
                                     head("seller_name_arabic"), HAlign::Center, 9, true);
    sellerArabic.rightToLeft = true;
    arabicName.objects << sellerArabic;
    page.bands << arabicName;
    Band vat = band(BandType::ReportTitle, QStringLiteral("SellerVatBand"), 5);
    vat.printWhen = head("vat_registration_number");
    vat.objects << text(QStringLiteral("SellerVatNumber"), 0, 0, kWidth, 5,
                        QStringLiteral("VAT Registration No: ") + head("vat_registration_number"),
                        HAlign::Center);
    page.bands << vat;
    Band titleEnd = band(BandType::ReportTitle, QStringLiteral("TitleEnd"), 3);
    // The rule sits at 1.5 mm, the middle of the 3 mm band.
    titleEnd.objects << line(QStringLiteral("TitleLine"), 1.5);
    page.bands << titleEnd;

    // 37 mm holds the seven 5 mm rows, 35 mm in all, with 2 mm to spare.
    Band header = band(BandType::PageHeader, QStringLiteral("PageHeader1"), 37);
    const QList<QPair<QString, QString>> fields{{QStringLiteral("Order No:"), head("order_id")},
                                                {QStringLiteral("Name:"), head("_billing_first_name")},
                                                {QStringLiteral("Mobile:"), head("mobile")},
                                                {QStringLiteral("City:"), head("_billing_city")},
                                                {QStringLiteral("Date:"), head("post_date")},
                                                {QStringLiteral("Address:"), head("_billing_address_1")},
                                                {QStringLiteral("Note:"), head("customer_note")}};
    // Labels stay on one line; the values take the rest of the width.
    constexpr double labelWidth = 19;
    // Row i sits at i * 5 mm, so "Note:", the seventh row, starts at 30 mm. Values get 73 - 19 =
    // 54 mm and shrink or elide to stay on their line.
    for (int i = 0; i < fields.size(); ++i) {
        ReportObject label = text(QStringLiteral("HeadLabel%1").arg(i + 1), 0, i * 5, labelWidth, 5,
                                  fields[i].first, HAlign::Left, 8, true);
        label.wordWrap = false;
        header.objects << label;
        ReportObject value = text(QStringLiteral("HeadValue%1").arg(i + 1), labelWidth, i * 5,
                                  kWidth - labelWidth, 5, fields[i].second);
        value.shrinkToFit = true;
        value.elide = true;
        header.objects << value;
    }
    page.bands << header;

    // Columns: description, quantity, price, total.
    const double cx[] = {0, 33, 41, 57};
    const double cw[] = {33, 8, 16, 16};
    Band groupHeader = band(BandType::GroupHeader, QStringLiteral("GroupHeader1"), 6);
    // The group is keyed on the item's order_id; prepareInvoice later drops these groups from the
    // outline.
    groupHeader.condition = item("order_id");
    const QStringList captions{QStringLiteral("Item Decreption"), QStringLiteral("QTY"),
                               QStringLiteral("Price"), QStringLiteral("Total")};
    for (int i = 0; i < 4; ++i) {
        ReportObject o = text(QStringLiteral("ItemCaption%1").arg(i + 1), cx[i], 0, cw[i], 5, captions[i],
                              i == 0 ? HAlign::Left : HAlign::Right, 8, true);
        o.frame = FrameTop | FrameBottom;
        groupHeader.objects << o;
    }
    page.bands << groupHeader;

    Band data = band(BandType::MasterData, QStringLiteral("MasterData1"), 5);
    data.dataset = QStringLiteral("prod details");
    ReportObject name = text(QStringLiteral("ItemName"), cx[0], 0, cw[0], 5, item("item_name"));
    // Only the description grows with a long name; the quantity and amounts keep their 5 mm line.
    name.autoSize = true;
    data.objects << name;
    ReportObject qty = text(QStringLiteral("ItemQty"), cx[1], 0, cw[1], 5, item("qty"), HAlign::Right);
    qty.wordWrap = false;
    qty.shrinkToFit = true;
    data.objects << qty;
    data.objects << amount(QStringLiteral("ItemPrice"), cx[2], 0, cw[2], 5, item("price"));
    data.objects << amount(QStringLiteral("ItemTotal"), cx[3], 0, cw[3], 5, item("line_total"));
    page.bands << data;

    // The lines above the total add up to it: items (after any discount), VAT, shipping and, when the order
    // has any, its fees.
    Band footer = band(BandType::GroupFooter, QStringLiteral("GroupFooter1"), 17.5);
    footer.objects << line(QStringLiteral("FooterLine"), 0.5);
    const QList<QPair<QString, QString>> totals{
        {QStringLiteral("Total Amount Before VAT"), QStringLiteral("[Total before vat]")},
        {QStringLiteral("VAT الضريبة المصافة"), head("tax_total")},
        {QStringLiteral("Order Shipping"), head("order_shipping")}};
    // Labels take the first 50 mm and values the remaining 73 - 50 = 23 mm.
    for (int i = 0; i < totals.size(); ++i) {
        footer.objects << text(QStringLiteral("TotalLabel%1").arg(i + 1), 0, 1 + i * 5.5, 50, 5,
                               totals[i].first, HAlign::Left, 8);
        footer.objects << amount(QStringLiteral("TotalValue%1").arg(i + 1), 50, 1 + i * 5.5, kWidth - 50, 5,
                                 totals[i].second);
    }
    page.bands << footer;

    Band fee = band(BandType::Summary, QStringLiteral("FeeSummary"), 5.5);
    // The fee band prints only when the order's fee total has a value.
    fee.printWhen = head("order_fee_total");
    ReportObject feeLabel = text(QStringLiteral("FeeLabel"), 0, 0, 50, 5,
                                 QStringLiteral("Fees: ") + head("order_fee_names"), HAlign::Left, 8);
    feeLabel.autoSize = true;
    fee.objects << feeLabel;
    fee.objects << amount(QStringLiteral("FeeValue"), 50, 0, kWidth - 50, 5, head("order_fee_total"));
    page.bands << fee;

    Band total = band(BandType::Summary, QStringLiteral("TotalSummary"), 6.5);
    total.objects << text(QStringLiteral("TotalLabel4"), 0, 0.5, 50, 5, QStringLiteral("Total"), HAlign::Left,
                          8, true);
    ReportObject totalValue =
        amount(QStringLiteral("TotalValue4"), 50, 0.5, kWidth - 50, 5, head("order_total"));
    totalValue.bold = true;
    total.objects << totalValue;
    page.bands << total;

    // 18 + 30 + 2 = 50 mm. The texts start at 2, 7 and 12 mm and end by 17 mm, and the QR code
    // runs from 19 to 49 mm.
    Band summary = band(BandType::Summary, QStringLiteral("ReportSummary1"), 18 + kQrSize + 2);
    summary.objects << text(QStringLiteral("Thanks1"), 0, 2, kWidth, 5,
                            QStringLiteral("Thank you for shopping with us"), HAlign::Center, 8, true);
    ReportObject thanksArabic = text(QStringLiteral("Thanks2"), 0, 7, kWidth, 5,
                                     QStringLiteral("شكرا لتسوقكم معنا"), HAlign::Center, 8, true);
    thanksArabic.rightToLeft = true;
    summary.objects << thanksArabic;
    summary.objects << text(QStringLiteral("CustomerService"), 0, 12, kWidth, 5,
                            QStringLiteral("Customer service: please keep this receipt"), HAlign::Center, 7);
    // Centred: (73 - 30) / 2 puts the QR code at 21.5 mm.
    summary.objects << invoiceQrCode(QStringLiteral("TaxInvoiceQr"), (kWidth - kQrSize) / 2, 19, kQrSize);
    page.bands << summary;

    r.pages << page;
    return r;
}

// *why is cleared first, so it holds a message only when the file at a non-empty path failed to
// load. An empty path goes straight to the built-in receipt, without any message.
Report invoiceTemplate(const QString& path, QString* why) {
    if (why)
        why->clear();
    if (!path.isEmpty()) {
        try {
            return Report::load(path);
        } catch (const Error& e) {
            // The built-in receipt stands in; the caller decides whether to say so.
            if (why)
                *why = e.message();
        }
    }
    return builtInReceipt();
}

PreparedDocument prepareInvoice(const Report& report, const InvoiceDataset& head,
                                const InvoiceDataset& items) {
    ReportRunner runner;
    // Registered under the names the template's expressions use, "order head" and "prod details".
    runner.addDataset(QStringLiteral("order head"), std::make_shared<MemoryDataset>(head.fields, head.rows));
    runner.addDataset(QStringLiteral("prod details"),
                      std::make_shared<MemoryDataset>(items.fields, items.rows));
    PreparedDocument doc = runner.prepare(report);
    // The outline names the invoice by its order number; the groups inside it add nothing.
    const qsizetype orderField = head.fields.indexOf(QStringLiteral("order_id"));
    // The runner's outline is replaced by at most one entry, the first head row's order_id, on
    // page 0. With no pages, no order_id field or no head rows, the outline stays empty.
    doc.outline.clear();
    if (!doc.pages.isEmpty() && orderField >= 0 && !head.rows.isEmpty())
        doc.outline.append({head.rows.first().value(orderField).toString(), 0, 0, 0});
    return doc;
}

// Outline entries in `more` point at its own pages, so each one is shifted by the page count
// `into` had before. With 3 pages already, an entry on page 0 becomes page 3. Entries are copied
// by value, so `more` is left unchanged.
void appendPages(PreparedDocument& into, const PreparedDocument& more) {
    const int offset = int(into.pages.size());
    into.pages << more.pages;
    for (OutlineEntry e : more.outline) {
        e.page += offset;
        into.outline << e;
    }
}

} // namespace quillerby::report
