#pragma once
// The database folder as files: whether a name is taken, a copy of the empty
// template under a new name, and removing such a copy again. The company
// definitions go through this service, so that tests can make a copy fail or
// a name be taken.

#include <QString>

namespace catalogue {

class DatabaseFiles {
public:
    virtual ~DatabaseFiles() = default;

    virtual bool exists(const QString &path) const;
    // Copies `from` to `to`, never over an existing file: the copy is made
    // under a temporary name beside `to` and renamed only once complete, so
    // `to` is a whole copy or absent. Throws catalogue::DatabaseError saying
    // why (template missing, folder missing, disk full, no right to write).
    virtual void copy(const QString &from, const QString &to);
    // Removes a copy made by copy(); false when it could not be removed.
    virtual bool remove(const QString &path);

    // The one working on this machine's file system.
    static DatabaseFiles &local();
};

}  // namespace catalogue
