#pragma once

#include <QString>

namespace quillerby {

// Files that hold a password (config.ini) are for their owner's eyes only. On Unix that is the mode 0600;
// on Windows a protected access list that names the owner alone (Unix modes mean nothing there, and a new
// file would otherwise inherit its folder's list). Throws Error when the system refuses.
void restrictToOwner(const QString& path);

// Whether nobody but the file's owner may read or write it, by the same rule. For checks and tests.
bool onlyOwnerMayAccess(const QString& path);

} // namespace quillerby
