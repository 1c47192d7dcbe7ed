#pragma once
// The table files of a data path: counting, checking, and creating missing ones
// from the template files. An existing file is never overwritten to complete a
// folder; only copyAllTemplates (erase of all data) replaces files, and only
// while no database connection has them open.

#include "core/base/Message.h"

#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace orv::store {

// Number of files matching *.FF2 in dir (a complete data path holds nine).
int countTableFiles(const QString& dir);

// Opens path (for writing when the file allows it, so that a journal left by an
// interrupted write is rolled back) and checks that it is an Orvane table file of
// the current schema version holding table tableName with its fields and named
// indexes. A refusal names the file.
Status validateTableFile(const QString& path, const QString& tableName);

// The same checks on the file open as `schema` in the connection db.
Status validateTableSchema(sqlite3* db, const QString& schema, const QString& path, const QString& tableName);

// The engine's page-by-page check of the file open as `schema` (quick: without
// comparing indexes to their tables); empty when the file is sound, else at most
// maxProblems descriptions.
QStringList integrityProblems(sqlite3* db, const QString& schema, bool quick, int maxProblems);

// The refusal for a table file found damaged; detail is the engine's finding.
Message damagedFileMessage(const QString& path, const QString& detail);

// Every table file of dataDir checked in full: structure, then every page.
struct FileCheck {
    QString table;
    QString path;
    QStringList problems;  // empty when the file is sound
};
QList<FileCheck> checkTableFiles(const QString& dataDir);

// Removes the super-journals of multi-file commits (*.FF2-mj...) that no hot
// journal (one with a complete header) in dataDir names: left behind by a crash,
// they serve no rollback. Call only with the data path locked and every table
// file opened for writing once (which rolls back the journals that need it).
// Returns how many went.
int removeLeftoverSuperJournals(const QString& dataDir);

// Copies the template of every table whose file is missing in dataDir and
// returns the names of the tables created. Existing files are left untouched;
// an existing file that is not a valid table is reported by name (after the
// missing ones were created).
Result<QStringList> createMissingTables(const QString& dataDir, const QString& templateDir);

// Replaces all nine table files of dataDir by the templates (erase of all data).
// Refused while a data module has the database of dataDir open. The templates are
// checked and copied beside the targets first, so a failure leaves the old files.
Status copyAllTemplates(const QString& dataDir, const QString& templateDir);

}  // namespace orv::store
