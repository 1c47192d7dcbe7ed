// Guards the start-up and data path sequence: a first start must create the
// folders, the nine table files, ORVAlias.TXT and a default ORV.cfg; an
// incomplete data path gets only its missing files (existing data never
// overwritten); a damaged table file is named and left alone; switching to a
// never-used path gives the per-path defaults, and a switch that fails keeps the
// program on the path that worked; a run that never opened its data does not
// overwrite ORV.cfg; a remembered data folder that has gone is never filled with
// empty tables unasked; and with the check at open, a damaged page stops the open
// by the file's name.
#include <QtTest>
#include <QTemporaryDir>

#include "core/base/Format.h"
#include "core/config/AppState.h"
#include "core/config/ConfigFile.h"
#include "core/config/DataPathsIni.h"
#include "core/config/Paths.h"
#include "core/config/Session.h"
#include "core/store/DataFiles.h"
#include "core/store/DataModule.h"

#include "../store/StoreFixture.h"

using namespace orv;

namespace {
// A file that cannot be opened reads as an empty array, so a missing file compares equal to empty
// content.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates, so the file holds exactly the given bytes. A failed open fails the test through
// QVERIFY, which only returns from this helper; the calling test goes on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
}  // namespace

class TestSession : public QObject {
    Q_OBJECT
private:
    // Created in init and deleted in cleanup, which removes the whole folder tree, so each test
    // starts with no program, user or data folders.
    QTemporaryDir* tmp_ = nullptr;
    QString programPath_;
    QString userPath_;

    // A program folder with the built template tables and, optionally, example data.
    void makeProgramFolder(bool withExamples)
    {
        // Copies every *.FF2 template from the build's DBTemplates folder into the program folder.
        programPath_ = tmp_->filePath(QStringLiteral("program"));
        QDir().mkpath(programPath_ + QStringLiteral("/DBTemplates"));
        const QDir templates(QStringLiteral(ORV_BIN_DIR "/DBTemplates"));
        for (const QString& f : templates.entryList({QStringLiteral("*.FF2")}, QDir::Files)) {
            QVERIFY(QFile::copy(templates.filePath(f), programPath_ + QStringLiteral("/DBTemplates/") + f));
            if (withExamples) {
                // With examples, the same template files also go into Example Data, so the example
                // set is complete.
                QDir().mkpath(programPath_ + QStringLiteral("/Example Data"));
                QVERIFY(QFile::copy(templates.filePath(f), programPath_ + QStringLiteral("/Example Data/") + f));
            }
        }
    }

    void start()
    {
        QList<Message> warnings;
        // Warnings are collected rather than shown; any warning fails the test with the text of
        // the first one.
        session::createHandler(programPath_, &warnings);
        // The ternary keeps first() from being called on an empty list.
        QVERIFY2(warnings.isEmpty(), warnings.isEmpty() ? "" : qPrintable(warnings.first().text));
    }

    void addPortfolio(const QString& shortName)
    {
        ORVDataModule* dm = session::dataModule();
        QVERIFY(dm);
        // Written straight with SQL, bypassing the portfolio code; the name is bound as parameter
        // ?1 and the row is left unselected.
        QVERIFY(dm->exec(QStringLiteral("INSERT INTO %1 (Selected, ShortName) VALUES (0, ?1)")
                             .arg(ORVDataModule::qualified(store::TableId::Portfolio)),
                         {shortName}).ok());
        dm->touchAll();
    }

private Q_SLOTS:
    void init()
    {
        tmp_ = new QTemporaryDir;
        QVERIFY(tmp_->isValid());
        userPath_ = tmp_->filePath(QStringLiteral("user"));
        // The user folder is read from ORV_USER_PATH, so it must be set before start() runs; here
        // it points into this test's temporary folder.
        qputenv("ORV_USER_PATH", userPath_.toLocal8Bit());
        // appState() is shared by all tests, so it is cleared here and again in cleanup.
        appState().reset();
        // A fixed US English locale makes the date format in the default ORV.cfg the same on every
        // machine.
        initSharedFormats(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void cleanup()
    {
        // The session is shut down before the folder is deleted, so no table file is still open
        // when the folder goes.
        session::shutdown();
        appState().reset();
        delete tmp_;
        tmp_ = nullptr;
    }

    void firstStartWithTemplatesOnly()
    {
        makeProgramFolder(false);
        start();
        // Each missing folder fails the test with its own name as the message.
        for (const char* d : {"DataTables", "DataTables/Backup", "Help", "Temp"})
            QVERIFY2(QFileInfo(userPath_ + QLatin1Char('/') + QLatin1String(d)).isDir(), d);
        // The alias file holds one line, "ORVData;" followed by the data folder; trimmed() ignores
        // the line end.
        QCOMPARE(readAll(userPath_ + QStringLiteral("/ORVAlias.TXT")).trimmed(),
                 QByteArray("ORVData;") + (userPath_ + QStringLiteral("/DataTables")).toUtf8());
        const QByteArray cfg = readAll(userPath_ + QStringLiteral("/ORV.cfg"));
        QCOMPARE(cfg.size(), ConfigRecord::Size);
        // A first start writes the full fixed-size record, filled with the defaults for today and
        // the current date format.
        QCOMPARE(cfg, ConfigRecord::defaults(today(), formats().FmtDate).serialize());

        // ok() means the data is open; value() true means table files had to be made from
        // templates and the user is to be warned.
        Result<bool> opened = session::openDataPath();
        QVERIFY(opened.ok());
        QVERIFY2(opened.value(), "template files were created, so the user is warned");
        QCOMPARE(store::countTableFiles(appState().DataPath), 9);
        QVERIFY(session::dataModule());
        // The reopen list holds the folder without a trailing separator, while DataPath carries
        // one, as the file names appended to it below show.
        QCOMPARE(session::reopenList(), QStringList{userPath_ + QStringLiteral("/DataTables")});
        // The new tables hold no portfolio, so none is active and the id stays -1.
        QCOMPARE(appState().ActivePfID, -1);
    }

    void firstStartCopiesExampleData()
    {
        makeProgramFolder(true);
        start();
        Result<bool> opened = session::openDataPath();
        QVERIFY(opened.ok());
        QVERIFY2(!opened.value(), "example tables make a complete data path: no warning");
    }

    void incompletePathKeepsExistingData()
    {
        makeProgramFolder(false);
        start();
        QVERIFY(session::openDataPath().ok());
        // A portfolio row that must outlive the repair of the missing Prices table.
        addPortfolio(QStringLiteral("Keep"));
        session::shutdown();
        const QString dataPath = appState().DataPath;
        QVERIFY(QFile::remove(dataPath + QStringLiteral("Prices.FF2")));

        // Resetting the state and starting again stands for a new run of the program on the same
        // folders.
        appState().reset();
        start();
        Result<bool> opened = session::openDataPath();
        QVERIFY(opened.ok());
        // true because Prices.FF2 was made again from its template; the other eight files, with
        // the portfolio in them, are kept as they were.
        QVERIFY(opened.value());
        QCOMPARE(store::countTableFiles(dataPath), 9);
        QCOMPARE(appState().ActivePfShortName, QStringLiteral("Keep"));
    }

    void damagedTableFileIsNamedAndKept()
    {
        makeProgramFolder(false);
        start();
        QVERIFY(session::openDataPath().ok());
        session::shutdown();
        const QString prices = appState().DataPath + QStringLiteral("Prices.FF2");
        const QByteArray junk("this is not a table file, but it is somebody's file");
        // Content that is not a table file; the open must refuse it and leave every byte in place.
        writeBytes(prices, junk);

        appState().reset();
        start();
        Result<bool> opened = session::openDataPath();
        QVERIFY(!opened.ok());
        QVERIFY2(opened.message().text.contains(QStringLiteral("Prices.FF2")), qPrintable(opened.message().text));
        QCOMPARE(readAll(prices), junk);
        QVERIFY(!session::dataModule());

        // Nothing was opened, so closing must not rewrite the settings.
        const QString cfg = appState().UserPath + QStringLiteral("ORV.cfg");
        // The settings file is removed first, so any write during close would show up as the file
        // coming back.
        QFile::remove(cfg);
        QVERIFY(session::closeHandler().ok());
        QVERIFY(!QFile::exists(cfg));
    }

    void missingDataFolderIsNotFilledUnasked()
    {
        makeProgramFolder(false);
        start();
        session::shutdown();
        // The remembered folder is on a drive that is not connected.
        const QString gone = tmp_->filePath(QStringLiteral("usb/Orvane Data"));
        // The alias now names a folder under the temporary directory that has never been created.
        writeBytes(userPath_ + QStringLiteral("/ORVAlias.TXT"), "ORVData;" + gone.toUtf8() + "\n");
        appState().reset();
        start();
        QVERIFY(!QFileInfo::exists(gone));  // start-up created nothing there
        QVERIFY(session::dataPathMissing());
        QCOMPARE(session::missingDataPathQuestion().buttons, Btn::Yes | Btn::No | Btn::Cancel);
        // No is the default button, so pressing Enter creates nothing.
        QCOMPARE(session::missingDataPathQuestion().defaultButton, int(Btn::No));  // Enter fills nothing
        QVERIFY(session::missingDataPathQuestion().text.contains(QDir::toNativeSeparators(gone)));

        // Without an answer (the command line) the open is refused by name.
        Result<bool> refused = session::openDataPath();
        QVERIFY(!refused.ok());
        QVERIFY2(refused.message().text.contains(QDir::toNativeSeparators(gone)), qPrintable(refused.message().text));
        QVERIFY(!QFileInfo::exists(gone));
        QVERIFY(!session::dataModule());
        // A switch to the missing folder is refused as well, and it creates nothing there either.
        QVERIFY(!session::switchDataPath(gone, {}).ok());
        QVERIFY(!QFileInfo::exists(gone));

        // Yes: empty tables there, with the usual warning.
        session::OpenOptions create;
        // createMissingFolder stands for the user answering Yes.
        create.createMissingFolder = true;
        Result<bool> created = session::openDataPath(create);
        QVERIFY2(created.ok(), created.ok() ? "" : qPrintable(created.message().text));
        // true because the tables there came from templates, so the usual warning is due.
        QVERIFY(created.value());
        QCOMPARE(store::countTableFiles(gone), 9);
        QVERIFY(QFileInfo(gone + QStringLiteral("/Backup")).isDir());
    }

    void damagedPageStopsTheCheckedOpen()
    {
        makeProgramFolder(false);
        start();
        QVERIFY(session::openDataPath().ok());
        // The prices are written and the session is shut down, so the file on disk holds them
        // before one of its pages is garbled.
        orvtest::issueWithPrices(*session::dataModule(), 20000);
        session::shutdown();
        const QString prices = appState().DataPath + QStringLiteral("Prices.FF2");
        QVERIFY(orvtest::garbleMiddlePage(prices));

        appState().reset();
        start();
        // The check is switched off again right after the call and before any QVERIFY, so a
        // failing open cannot leave it on for later tests.
        session::setCheckFilesOnOpen(true);
        Result<bool> opened = session::openDataPath();
        session::setCheckFilesOnOpen(false);
        QVERIFY(!opened.ok());
        // The message names the damaged file by its full native path.
        QVERIFY2(opened.message().text.contains(QDir::toNativeSeparators(prices)), qPrintable(opened.message().text));
        QVERIFY(!session::dataModule());
    }

    void switchToNeverUsedPath()
    {
        makeProgramFolder(false);
        start();
        QVERIFY(session::openDataPath().ok());
        addPortfolio(QStringLiteral("Zeta"));
        QVERIFY(session::dataModule()->exec(QStringLiteral("DELETE FROM %1").arg(ORVDataModule::qualified(store::TableId::Portfolio))).ok());
        // Non-default values for the old path, so the switch can show the per-path defaults and
        // the way back can show these values again.
        appState().Config.MLLastRow = 7;
        appState().Config.MLLastCol = 3;
        appState().Config.MLDisplayInvMarkerType = 2;
        appState().Config.GraphBenchmarkMLID = 12;

        const QString newPath = tmp_->filePath(QStringLiteral("other"));
        QDir().mkpath(newPath);
        QStringList warned;
        // Warnings raised during the switch go to this callback; exactly one is expected, the
        // templates warning.
        const Status st = session::switchDataPath(newPath, [&](const Message& m) { warned << m.text; });
        QVERIFY2(st.ok(), st.ok() ? "" : qPrintable(st.message().text));
        QCOMPARE(warned, QStringList{session::newPathTemplatesWarning().text});
        QCOMPARE(store::countTableFiles(newPath), 9);
        const ConfigRecord& c = appState().Config;
        // A never-used path starts from these defaults: row 1, column 0, marker type 0, and no
        // benchmark or comparison issue (-1).
        QCOMPARE(c.MLLastRow, 1);
        QCOMPARE(c.MLLastCol, 0);
        QCOMPARE(int(c.MLDisplayInvMarkerType), 0);
        QCOMPARE(c.GraphBenchmarkMLID, -1);
        QCOMPARE(c.GraphComparisonMLID, -1);
        // The stored DataPath gets a trailing separator added to the folder that was passed in.
        QCOMPARE(appState().DataPath, newPath + QLatin1Char('/'));
        QCOMPARE(session::reopenList().first(), newPath);
        QVERIFY(readAll(appState().UserPath + QStringLiteral("ORVAlias.TXT")).contains(newPath.toUtf8()));

        // The old path's values were kept in its section and come back with it.
        const QString oldPath = userPath_ + QStringLiteral("/DataTables");
        // Switching back restores the values saved under the old path.
        QVERIFY(session::switchDataPath(oldPath, {}).ok());
        QCOMPARE(appState().Config.MLLastRow, 7);
        QCOMPARE(appState().Config.GraphBenchmarkMLID, 12);
    }

    void firstPortfolioBecomesActive()
    {
        makeProgramFolder(false);
        start();
        QVERIFY(session::openDataPath().ok());
        addPortfolio(QStringLiteral("Beta"));
        addPortfolio(QStringLiteral("Alpha"));
        session::shutdown();
        // Cleared so that the open has no remembered portfolio and must pick one itself.
        appState().Config.SelectedPortfolioShort.clear();
        const QString data = appState().DataPath;
        const QString other = tmp_->filePath(QStringLiteral("copy"));
        QDir().mkpath(other);
        // The copied tables hold both portfolios, with Beta inserted before Alpha.
        for (const QString& f : QDir(data).entryList({QStringLiteral("*.FF2")}))
            QVERIFY(QFile::copy(data + f, other + QLatin1Char('/') + f));
        appState().reset();
        start();
        QVERIFY(session::openDataPath().ok());
        QVERIFY(session::switchDataPath(other, {}).ok());
        // Alpha is picked even though Beta was inserted first, so the pick does not follow
        // insertion order.
        QCOMPARE(appState().ActivePfShortName, QStringLiteral("Alpha"));
        // The caption is the short name with a leading blank.
        QCOMPARE(appState().ActivePfCaption, QStringLiteral(" Alpha"));
        QVERIFY(session::closeHandler().ok());
        // The portfolio chosen at the switch is what close writes to ORV.cfg.
        ConfigLoad written = ReadConfig(appState().UserPath + QStringLiteral("ORV.cfg"), formats().FmtDate);
        QCOMPARE(written.record.SelectedPortfolioShort, QStringLiteral("Alpha"));
    }

    void failedSwitchStaysOnWorkingPath()
    {
        makeProgramFolder(false);
        start();
        QVERIFY(session::openDataPath().ok());
        const QString before = appState().DataPath;
        const QByteArray alias = readAll(appState().UserPath + QStringLiteral("ORVAlias.TXT"));

        const QString bad = tmp_->filePath(QStringLiteral("bad"));
        QDir().mkpath(bad);
        // A copy of a working path in which only Distributions.FF2 is replaced by 100 bytes of
        // 'x', so the switch fails on that one file.
        for (const QString& f : QDir(before).entryList({QStringLiteral("*.FF2")}))
            QVERIFY(QFile::copy(before + f, bad + QLatin1Char('/') + f));
        writeBytes(bad + QStringLiteral("/Distributions.FF2"), QByteArray(100, 'x'));

        const Status st = session::switchDataPath(bad, {});
        QVERIFY(!st.ok());
        QVERIFY(st.message().text.contains(QStringLiteral("Distributions.FF2")));
        // A failed switch leaves the data path, the open module and ORVAlias.TXT as they were, and
        // the bad file untouched.
        QCOMPARE(appState().DataPath, before);
        QVERIFY(session::dataModule());
        QCOMPARE(readAll(appState().UserPath + QStringLiteral("ORVAlias.TXT")), alias);
        QCOMPARE(readAll(bad + QStringLiteral("/Distributions.FF2")), QByteArray(100, 'x'));
    }

    // When the previous folder cannot be opened again either (damaged while the
    // switch ran), the refusal names both failures instead of only the first.
    void failedSwitchThatCannotGoBackSaysSo()
    {
        makeProgramFolder(false);
        start();
        QVERIFY(session::openDataPath().ok());
        const QString before = appState().DataPath;
        const QString bad = tmp_->filePath(QStringLiteral("bad"));
        QDir().mkpath(bad);
        for (const QString& f : QDir(before).entryList({QStringLiteral("*.FF2")}))
            QVERIFY(QFile::copy(before + f, bad + QLatin1Char('/') + f));
        writeBytes(bad + QStringLiteral("/Distributions.FF2"), QByteArray(100, 'x'));
        // The working path is damaged too, so the way back after the failed switch also fails.
        writeBytes(before + QStringLiteral("Prices.FF2"), QByteArray(100, 'y'));

        const Status st = session::switchDataPath(bad, {});
        QVERIFY(!st.ok());
        QVERIFY2(st.message().text.contains(QStringLiteral("Distributions.FF2")), qPrintable(st.message().text));
        // The refusal reports both failures: the file that stopped the switch and the one that
        // stopped the return.
        QVERIFY2(st.message().text.contains(QStringLiteral("could not be opened again")), qPrintable(st.message().text));
        QVERIFY2(st.message().text.contains(QStringLiteral("Prices.FF2")), qPrintable(st.message().text));
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
