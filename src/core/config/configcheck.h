#pragma once

#include "config/connectionconfig.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillerby {

// config.ini as a user may have edited it by hand. A line that is no key=value pair, an unknown Engine and a
// Password that is not Base64 are problems: each is added to `problems` as a sentence, and the rest is read
// as well as it can be (an unknown engine reads as SQL Server, a bad password as empty). The two-argument
// loadConnectionParams raises Error with configProblemText() for them instead. Raises Error when the file
// cannot be read.
void loadConnectionParams(const QString& configFile, ConnectionParams& params, QStringList* problems);

// The message for problems of config.ini: the file, each problem on a line, and that nothing was changed.
QString configProblemText(const QString& configFile, const QStringList& problems);

// nullopt when `stored` is not Base64 text (standard alphabet, with its "=" padding) of UTF-8 bytes.
std::optional<QString> decodeStoredPassword(const QString& stored);

} // namespace quillerby
