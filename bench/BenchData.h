/*
 * Builds a throwaway data folder for benchmarks and fills it with synthetic prices.
 * makeBenchDataPath writes one template file per schema table definition into DBTemplates, then
 * lets createMissingTables build the Data folder's tables from those templates. fillBenchPrices
 * must then run on the returned Data path, before any module opens those files. Every failure
 * prints a message and exits the process.
 */
#pragma once
// A temporary data path for benchmarks: template tables written from the schema
// and the nine table files made from them. Exits with a message on failure.
#include "core/store/DataFiles.h"
#include "core/store/Schema.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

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
    // Runs only after the loop, so every template it builds from already exists.
    if (const auto made = store::createMissingTables(data, templates); !made) {
        std::fprintf(stderr, "data path: %s\n", qPrintable(made.message().text));
        std::exit(1);
    }
    return data;
}

// `issues` Master List entries "Bench 1".. with 25 years of weekday prices each
// (from 3 January 2000), written straight into the closed files with the raw
// engine in one transaction.
inline void fillBenchPrices(const QString& data, int issues)
{
    using namespace orv;
    auto fail = [](const QString& why) {
        std::fprintf(stderr, "bench data: %s\n", qPrintable(why));
        std::exit(1);
    };
    sqlite3* db = nullptr;
    auto sql = [&](const char* text) {
        if (sqlite3_exec(db, text, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errmsg(db)));
    };
    const QString prices = QDir(data).filePath(store::tableFileName(QStringLiteral("Prices")));
    const QString ml = QDir(data).filePath(store::tableFileName(QStringLiteral("MasterList")));
    if (sqlite3_open_v2(prices.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail(QStringLiteral("cannot open Prices"));
    // Attaching MasterList puts both files on one connection, so the single BEGIN/COMMIT covers
    // inserts into both.
    sql(("ATTACH '" + ml.toUtf8() + "' AS ml").constData());
    sql("BEGIN");
    sqlite3_stmt* p = nullptr;
    sqlite3_stmt* m = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Prices (MLID, Date, Price, AdjPrice) VALUES (?, ?, ?, ?)", -1, &p, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO ml.MasterList (MLID, ShortName, Type, RowNum, ColNum) VALUES (?, ?, 'Mutual Fund', ?, 0)",
                       -1, &m, nullptr);
    const int first = 36528;  // 2000-01-03, a Monday
    for (int id = 1; id <= issues; ++id) {
        sqlite3_bind_int(m, 1, id);
        const QByteArray name = QByteArray("Bench ") + QByteArray::number(id);
        sqlite3_bind_text(m, 2, name.constData(), -1, SQLITE_TRANSIENT);
        // RowNum equals the id and ColNum is 0, so the entries stand in one column in id order.
        sqlite3_bind_int(m, 3, id);
        sqlite3_step(m);
        sqlite3_reset(m);
        // Starting prices run from 10 to 26; id 1 starts at 11.
        double price = 10.0 + id % 17;
        // The range holds 9125 days: 1303 whole weeks plus Monday to Thursday, so each issue gets
        // 1303*5+4 = 6519 weekday records.
        for (int d = first; d < first + 25 * 365; ++d) {
            if (d % 7 == 0 || d % 7 == 1)  // Saturday, Sunday
                continue;
            // The modulus gives 0..60, so the step is -30..30 over 3000: each day moves the price
            // by at most 1%.
            price *= 1.0 + ((d * 7919 + id) % 61 - 30) / 3000.0;
            sqlite3_bind_int(p, 1, id);
            sqlite3_bind_double(p, 2, d);
            sqlite3_bind_double(p, 3, price);
            sqlite3_bind_double(p, 4, price);
            if (sqlite3_step(p) != SQLITE_DONE)
                fail(QString::fromUtf8(sqlite3_errmsg(db)));
            sqlite3_reset(p);
        }
    }
    sqlite3_finalize(p);
    sqlite3_finalize(m);
    sql("COMMIT");
    sqlite3_close(db);
}
