/*
 * Supplies short builders that tests combine into whole report templates: text objects go into
 * bands, and bands go into pages. Each builder fills a default-constructed value and returns it.
 * dataBand and groupHeader start from band and add only their dataset or condition, so their band
 * name stays empty. Sizes are in millimetres, and page gives one margin to all four sides.
 */
#pragma once

// Small builders for report templates in tests.

#include "report/model/report.h"

namespace reporttest {

using namespace quillerby::report;

// Without a position or size the object sits at the band's top left and is 40 by 5 mm.
inline ReportObject text(const QString& name, const QString& content, double x = 0, double y = 0,
                         double w = 40, double h = 5) {
    ReportObject o;
    o.kind = ReportObject::Kind::Text;
    o.name = name;
    o.text = content;
    o.geometry = {x, y, w, h, Unit::Mm};
    return o;
}

inline Band band(BandType type, double heightMm, QList<ReportObject> objects = {}, const QString& name = {}) {
    Band b;
    b.type = type;
    b.height = heightMm;
    b.name = name;
    b.objects = std::move(objects);
    return b;
}

inline Band dataBand(const QString& dataset, double heightMm, QList<ReportObject> objects = {}) {
    Band b = band(BandType::MasterData, heightMm, std::move(objects));
    b.dataset = dataset;
    return b;
}

inline Band groupHeader(const QString& condition, double heightMm, QList<ReportObject> objects = {}) {
    Band b = band(BandType::GroupHeader, heightMm, std::move(objects));
    b.condition = condition;
    return b;
}

inline Page page(double width, double height, double margin, QList<Band> bands) {
    Page p;
    p.width = width;
    p.height = height;
    p.marginLeft = p.marginTop = p.marginRight = p.marginBottom = margin;
    p.bands = std::move(bands);
    return p;
}

} // namespace reporttest
