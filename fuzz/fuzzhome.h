#pragma once

// Shared set-up of the fuzzers: a Qt application object and a way to report a broken property.

#include "core/common/error.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace quillerby::fuzz {

inline QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "quillerby-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv); // kept to the end of the process
    return *app;
}

// Stops the run with a report when a property the fuzzer checks does not hold.
[[noreturn]] inline void fail(const char* what, const QString& detail = QString()) {
    std::fprintf(stderr, "FUZZ PROPERTY BROKEN: %s %s\n", what, qPrintable(detail));
    std::abort();
}

} // namespace quillerby::fuzz
