/*
 * Decodes UTF-8, telling the decoder to keep a leading byte-order mark as U+FEFF rather than drop
 * it.
 */
#include "common/utf8text.h"

#include <QStringDecoder>

namespace quillerby {

QString textFromUtf8(QByteArrayView utf8) {
    if (utf8.size() >= 3 && utf8[0] == '\xEF' && utf8[1] == '\xBB' && utf8[2] == '\xBF') {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return decoder(utf8);
    }
    return QString::fromUtf8(utf8);
}

} // namespace quillerby
