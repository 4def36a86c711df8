#pragma once

#include <QStringList>
#include <QTextStream>

#include <cstring>

namespace quillerby {

// Runs quillerby-cli with `args` (without the program name). Returns the process exit code: 0 on success,
// 1 on failure (usage errors included) with the error's text on `err`.
int runCli(const QStringList& args, QTextStream& out, QTextStream& err);

// The commands that lay out pages (invoices, sales reports, a template's rendering) need the report engine
// and a graphical application, whose libraries take longer to load than most commands take to run. They are
// built into a second program beside quillerby-cli, which runs every command; quillerby-cli hands these to
// it.
inline constexpr char kDrawingProgram[] = "quillerby-cli-report";
inline bool isDrawingCommand(const char* word) {
    return std::strcmp(word, "print-invoices") == 0 || std::strcmp(word, "render") == 0 ||
           std::strcmp(word, "report") == 0;
}
inline bool isDrawingCommand(const QString& word) {
    return isDrawingCommand(word.toUtf8().constData());
}

} // namespace quillerby
