#pragma once
// A temporary data path for benchmarks: template tables written from the schema
// and the nine table files made from them. Exits with a message on failure.
#include "core/store/DataFiles.h"
#include "core/store/Schema.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

inline QString makeBenchDataPath(const QTemporaryDir& tmp)
{
    using namespace orv;
    const QString templates = tmp.filePath(QStringLiteral("DBTemplates"));
    const QString data = tmp.filePath(QStringLiteral("Data"));
    QDir().mkpath(templates);
    QDir().mkpath(data);
    for (const auto& def : store::tableDefs()) {
        const Status st = store::createTableFile(QDir(templates).filePath(store::tableFileName(def.name)), def);
        if (!st) {
            std::fprintf(stderr, "template: %s\n", qPrintable(st.message().text));
            std::exit(1);
        }
    }
    if (const auto made = store::createMissingTables(data, templates); !made) {
        std::fprintf(stderr, "data path: %s\n", qPrintable(made.message().text));
        std::exit(1);
    }
    return data;
}
