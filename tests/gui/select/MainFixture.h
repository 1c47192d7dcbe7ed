#pragma once
// The main window on a fresh data path for the selection window tests: a
// temporary user folder and program folder with the template tables, the window
// shown offscreen (no splash), entries written straight into the tables and the
// sheet reloaded. Modal dialogs opened by a command are handed to `onDialog`,
// which must close them.

#include <QtTest>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "../../support/SessionFixture.h"
#include "gui/main/MainWindow.h"
#include "../../support/EntryRows.h"

namespace orv::testing {

class MainFixture : public SessionFixture {
public:
    MainFixture()
    {
        MainWindowOptions o;
        o.programPath = programPath();
        o.splashMinimumMs = 0;
        o.showSplash = false;
        // Dialogs of the first start (Welcome) are accepted until a test asks
        // for its own handling.
        closer_.setInterval(20);
        QObject::connect(&closer_, &QTimer::timeout, [this] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || d == lastSeen_)
                return;
            lastSeen_ = d;
            seen << d->objectName();
            if (onDialog)
                onDialog(d);
            else
                d->reject();
        });
        closer_.start();
        main = new TfrmMain(o);
        main->show();
        // A window never exposed would make every later check meaningless.
        if (!QTest::qWaitForWindowExposed(main))
            qFatal("the main window was not shown");
        QTest::qWait(100);
        seen.clear();
    }
    ~MainFixture()
    {
        closer_.stop();
        delete main;
    }
    bool ok() const { return main && session::dataModule() && main->dataOpen(); }

    int addEntry(const QString& name, int col, int row, const QString& ticker = {},
                 const QString& type = QStringLiteral("Mutual fund"))
    {
        MasterListRec r;
        r.ShortName = name;
        r.LongName = name + QStringLiteral(" long");
        r.Type = type;
        r.Ticker = ticker;
        r.ColNum = col;
        r.RowNum = row;
        auto id = testing::insertEntryRow(dm(), r);
        return id.ok() ? int(id.value()) : -1;
    }

    TfrmMain* main = nullptr;
    QStringList seen;  // object names of the modal dialogs that opened
    std::function<void(QDialog*)> onDialog;

private:
    QTimer closer_;
    QPointer<QDialog> lastSeen_;
};

}  // namespace orv::testing
