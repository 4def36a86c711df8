#pragma once

#include <QByteArrayView>
#include <QString>

namespace quillerby {

// UTF-8 as QString, like QString::fromUtf8() (invalid sequences replaced), except that a leading U+FEFF is
// kept as a character: QString::fromUtf8() drops it as a byte-order mark. A null view gives a null QString.
QString textFromUtf8(QByteArrayView utf8);

} // namespace quillerby
