#pragma once

#include "common/error.h"
#include "config/datamodule.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <future>

namespace quillerby {

// How a background read reaches the embedded engine's file. Mapped suits reads that look up rows all over a
// large table (each page is then read without a copy and without a system call); reads that walk indexes
// in order, several threads at once, measured faster the ordinary way.
enum class FileAccess { Ordinary, Mapped };

// Runs `read(db)` on a connection of its own to the program's database, on another thread, so that long
// reads run beside each other and beside the window that waits for them. get() gives what `read` returns
// or raises its Error (also when the connection cannot be opened). `dm` must outlive the result, whose
// destructor waits for the thread. Only for reads. Called on the UI thread.
template <typename Read>
auto readInBackground(const DataModule& dm, Read read, FileAccess access = FileAccess::Ordinary)
    -> std::future<decltype(read(QSqlDatabase()))> {
    // Without the program's own connection (it failed at start) the read fails at once, as a statement on
    // that connection would, instead of trying the database again and waiting for it on every thread.
    if (!dm.local().isOpen()) {
        std::promise<decltype(read(QSqlDatabase()))> failed;
        failed.set_exception(
            std::make_exception_ptr(Error(QCoreApplication::translate("Database", "The database connection is not open."))));
        return failed.get_future();
    }
    return std::async(std::launch::async, [&dm, read = std::move(read), access] {
        const DataModule::ThreadConnection connection(dm, ConnectionRole::Local);
        if (access == FileAccess::Mapped && dm.engine() == Engine::Sqlite) {
            // Up to 1 GB of address space; only what is read is ever mapped in.
            QSqlQuery q(connection.db());
            q.exec(QStringLiteral("PRAGMA mmap_size=1073741824"));
        }
        return read(connection.db());
    });
}

} // namespace quillerby
