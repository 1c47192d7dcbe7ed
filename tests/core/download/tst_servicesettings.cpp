// The Dial Data account and host. Guards against: ORV.cfg, which now holds the
// password, left readable by other users (new file or an older file that was
// readable by everyone); the account not cut to its 40 characters; host and
// port not kept; an impossible port accepted; the password shown in clear.
#include "core/config/ConfigFile.h"
#include "core/download/ServiceSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace orv;
using namespace orv::download;

class TestServiceSettings : public QObject {
    Q_OBJECT

private slots:
    void configReadableByOwnerOnly_data()
    {
        QTest::addColumn<bool>("existedOpen");
        QTest::newRow("new file") << false;
        QTest::newRow("file readable by everyone before") << true;
    }
    void configReadableByOwnerOnly()
    {
        QFETCH(bool, existedOpen);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ORV.cfg"));
        ConfigRecord cfg = ConfigRecord::defaults(46000, QStringLiteral("m/d/yyyy"));
        if (existedOpen) {
            QVERIFY(WriteConfig(path, cfg).ok());
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                    QFile::ReadOther));
        }
        ServiceSettings s;
        s.userId = QString(50, QLatin1Char('u'));
        s.password = QStringLiteral("pw");
        s.host = QStringLiteral(" dd.example ");
        s.port = 2323;
        QVERIFY(StoreServiceSettings(dir.path(), cfg, s).ok());
        QVERIFY(WriteConfig(path, cfg).ok());
        const QFile::Permissions p = QFile::permissions(path);
        QVERIFY(!(p & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)));
        QVERIFY(p & QFile::ReadOwner);

        const ConfigLoad back = ReadConfig(path, QStringLiteral("m/d/yyyy"), 46000);
        const ServiceSettings r = ReadServiceSettings(dir.path(), back.record);
        QCOMPARE(r.userId, QString(40, QLatin1Char('u')));
        QCOMPARE(r.password, QStringLiteral("pw"));
        QCOMPARE(r.host, QStringLiteral("dd.example"));
        QCOMPARE(r.port, 2323);
    }

    void badPortRefused_data()
    {
        QTest::addColumn<int>("port");
        QTest::newRow("zero") << 0;
        QTest::newRow("too big") << 65536;
        QTest::newRow("negative") << -1;
    }
    void badPortRefused()
    {
        QFETCH(int, port);
        QTemporaryDir dir;
        ConfigRecord cfg;
        ServiceSettings s;
        s.port = port;
        s.userId = QStringLiteral("changed");
        QVERIFY(!StoreServiceSettings(dir.path(), cfg, s).ok());
        QVERIFY(cfg.DialDataUserID.isEmpty());  // nothing stored
        QCOMPARE(ReadServiceSettings(dir.path(), cfg).port, kDefaultPort);
    }

    void masked() { QCOMPARE(maskedPassword(QStringLiteral("abc")), QStringLiteral("***")); }
};

QTEST_GUILESS_MAIN(TestServiceSettings)
#include "tst_servicesettings.moc"
