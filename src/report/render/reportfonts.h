#pragma once

#include <QString>
#include <QStringList>

namespace quillerby::report {

// The fonts the program ships for its printed pages, so that a template lays out the same on every PC
// whatever fonts the system has: Liberation Sans (the same widths as Arial) in its four styles, and
// DejaVu Sans, regular and bold, for Arabic letters, which Liberation Sans does not have.

// The family drawn where a template names Arial (the engine's default font).
inline constexpr char kShippedSansFamily[] = "Liberation Sans";
// The family that draws the Arabic letters of any text whose own font lacks them.
inline constexpr char kShippedArabicFamily[] = "DejaVu Sans";

// Adds the shipped fonts to the application's font database. Call once after the QGuiApplication is made
// and before anything is laid out (layout measures text with the fonts then known); GUI thread. Later calls
// do nothing. Returns false when a font could not be added (a broken build), after a warning.
bool registerReportFonts();

// The families a text in `family` is drawn with, in the order they are tried for each character: Arial
// (any case) becomes the shipped sans; any other family is kept, so a template naming a font the system has
// (Tahoma) uses it, and is followed by the shipped sans for a system that lacks it and the shipped Arabic
// font for letters it lacks.
QStringList reportFontFamilies(const QString& family);

} // namespace quillerby::report
