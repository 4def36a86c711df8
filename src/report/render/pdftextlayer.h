#pragma once

#include <QByteArray>

namespace quillerby::report {

// The text layer of a PDF written by QPdfWriter, made searchable for shaped scripts.
//
// QPdfWriter maps each embedded glyph back to text through the font's character map, taking the lowest
// character that reaches the glyph. A shaped Arabic letter (initial, medial or final form) and a lam-alef
// ligature are reached only through their presentation-form characters (U+FB50..U+FDFF, U+FE70..U+FEFF),
// so a viewer's search and copy see those instead of the letters that were written; so are Latin
// ligatures such as "fi" (U+FB01). This rewrites every
// ToUnicode map of the file so that such a glyph gives the ordinary letters, and a glyph that stands for a
// tab (QPdfWriter's choice for the space glyph of some fonts) gives a space. A ligature of right-to-left
// letters is written in visual order: text extractors put right-to-left text into reading order by
// reversing it character by character, which then yields lam before alef.
//
// Returns the rewritten file (object offsets and the cross-reference table follow the changed lengths), or
// `pdf` unchanged when it holds nothing to rewrite or is not laid out as QPdfWriter writes it.
QByteArray withPlainTextLayer(const QByteArray& pdf);

} // namespace quillerby::report
