#pragma once
// A program session on fresh folders, for tests with or without windows: a
// temporary folder holding a program folder with this build's template tables
// and a user folder (ORV_USER_PATH points at it), the shared state reset and the
// US number formats set. openData() starts the session on the data path the way
// the program does without its main window; a test that shows the main window
// lets the window open it. The session is shut down on destruction.

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "core/base/Format.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

namespace orv::testing {

class SessionFixture {
public:
    SessionFixture()
    {
        programPath_ = tmp_.filePath(QStringLiteral("program"));
        ok_ = tmp_.isValid() && QDir().mkpath(programPath_ + QStringLiteral("/DBTemplates"));
        const QDir templates(QStringLiteral(ORV_BIN_DIR "/DBTemplates"));
        const QStringList files = templates.entryList({QStringLiteral("*.FF2")}, QDir::Files);
        ok_ = ok_ && !files.isEmpty();
        for (const QString& f : files)
            ok_ = QFile::copy(templates.filePath(f), programPath_ + QStringLiteral("/DBTemplates/") + f) && ok_;
        qputenv("ORV_USER_PATH", userPath().toLocal8Bit());
        appState().reset();
        initSharedFormats(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    ~SessionFixture()
    {
        session::shutdown();
        appState().reset();
    }
    SessionFixture(const SessionFixture&) = delete;
    SessionFixture& operator=(const SessionFixture&) = delete;

    // Whether the folders were made; check it before using the session.
    bool ok() const { return ok_; }
    QString programPath() const { return programPath_; }
    QString userPath() const { return tmp_.filePath(QStringLiteral("user")); }
    // A path inside the temporary folder.
    QString filePath(const QString& name) const { return tmp_.filePath(name); }

    // Starts the session handler and opens the data path (a first start copies
    // the example data in unless ORVAlias.TXT already names a data path).
    bool openData(QList<Message>* warnings = nullptr)
    {
        session::createHandler(programPath_, warnings);
        return session::openDataPath().ok() && session::dataModule();
    }
    ORVDataModule& dm() const { return *session::dataModule(); }

    // Makes mlID the current Master List entry, as a click on its cell does.
    void setCurrent(int mlID) const
    {
        const auto e = store::masterListEntry(dm(), mlID);
        if (!e)
            qFatal("no Master List entry %d", mlID);
        appState().CurMLID = mlID;
        appState().CurMLShortName = e->ShortName;
        appState().CurMLLongName = e->LongName;
        appState().CurMLType = e->Type;
    }

private:
    QTemporaryDir tmp_;
    QString programPath_;
    bool ok_ = false;
};

}  // namespace orv::testing
